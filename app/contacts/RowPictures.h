// The contact pictures of a list's rows, made only for the rows in view and a screen's worth
// around them: a reload gives every row the skin's placeholder, and a row gets its own picture
// when it is about to be seen. The pictures made are bounded; the one shown longest ago goes
// first, and its row shows the placeholder again until it comes back into view.
#pragma once

#include <platform/win.h>

#include <cstdint>
#include <vector>

class TouchList;

namespace vq::contacts {

class RowPictures {
public:
    RowPictures() = default;
    RowPictures(const RowPictures&) = delete;
    RowPictures& operator=(const RowPictures&) = delete;
    ~RowPictures() { Clear(); }

    // The list's rows are new (a reload): none has its own picture yet. `placeholder` is what the
    // rows show meanwhile (a skin bitmap, never deleted here; the skin may have none).
    void Reset(const TouchList& list, bool pictures, HBITMAP placeholder);
    // Deletes every picture made (the rows that showed them must be gone or reset).
    void Clear();

    // Gives the rows in view their pictures, now; true when rows around the view still wait for
    // theirs and PrepareAround is to run at the next turn of the loop (asked once until it runs).
    bool PrepareInView(TouchList& list);
    void PrepareAround(TouchList& list);

    // How many pictures may be kept: a few screens' worth.
    static constexpr std::size_t kKept = 64;

private:
    enum class State : std::uint8_t { Unknown, None, Shown };
    // Reads and decodes the pictures of rows [first, last) not looked at yet.
    void Prepare(TouchList& list, int first, int last);
    // The picture shown longest ago goes; its row shows the placeholder again.
    void Forget(TouchList& list);

    HBITMAP m_placeholder = nullptr;
    std::vector<State> m_states; // by row
    struct Made {
        int row;
        HBITMAP bitmap;
        std::uint64_t shown; // when it was last in view
    };
    std::vector<Made> m_made;
    std::uint64_t m_clock = 0;
    bool m_aroundAsked = false; // PrepareInView asked for PrepareAround, which has not run yet
};

// The rows [first, last) of the view and of `screens` screens on either side, within the list.
void RowsAround(const TouchList& list, int screens, int& first, int& last);

} // namespace vq::contacts
