// Error codes in words, and the store message kept behind a code for the caller that got it.
#include "base/error_text.h"
#include "store/failure_note.h"

#include <platform/win.h>

#include <gtest/gtest.h>

TEST(ErrorText, Win32ErrorsAndTheirHresultsReadAlike)
{
    struct Case {
        std::int64_t code;
        const char* text;
    } cases[] = {
        { ERROR_BADDB, "the store file is damaged or newer than this program (error 1009)" },
        { HRESULT_FROM_WIN32(ERROR_BADDB), "the store file is damaged or newer than this program (error 0x800703F1)" },
        { HRESULT_FROM_WIN32(ERROR_BUSY), "another program is writing the store (error 0x800700AA)" },
        { E_FAIL, "the operation failed (error 0x80004005)" },
        { 4242, "error 4242" },
        { HRESULT(0x8FFF0001), "error 0x8FFF0001" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(vq::base::error_text(c.code), c.text) << c.code;
}

TEST(FailureNote, TheMessageBelongsToTheCodeItWasNotedWith)
{
    vq::store::note_failure(ERROR_BADDB, vq::store::Status(vq::store::Fault::corrupt, "store x.db is damaged"));
    EXPECT_EQ(vq::store::explain(ERROR_BADDB), "store x.db is damaged");
    EXPECT_EQ(vq::store::explain(ERROR_BUSY), vq::base::error_text(ERROR_BUSY));
    // A later failure with another code replaces the note.
    vq::store::note_failure(ERROR_BUSY, vq::store::Status(vq::store::Fault::busy, "store x.db is locked"));
    EXPECT_EQ(vq::store::explain(ERROR_BADDB), vq::base::error_text(ERROR_BADDB));
}
