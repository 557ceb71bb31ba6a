// A stream over bytes held in memory.
#include "gdi/mem_stream.h"

#include "gdi/ref_counted.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The bytes stay unchanged after construction and only the position moves. It may lie past the
// end, where a read gives no bytes.
class MemStream final : public vq::gdi::RefCounted<IStream> {
public:
    explicit MemStream(std::vector<BYTE> bytes)
        : m_bytes(std::move(bytes))
    {
    }
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        if (!buffer && size)
            return E_POINTER;
        // The comparison comes first because the unsigned subtraction would wrap for a position
        // past the end. With 10 bytes and position 8, a read of 4 copies 2 and returns S_FALSE.
        const std::size_t n = std::min<std::size_t>(size, m_pos < m_bytes.size() ? m_bytes.size() - m_pos : 0);
        if (n)
            std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        if (read)
            *read = static_cast<ULONG>(n);
        return n == size ? S_OK : S_FALSE;
    }
    HRESULT Seek(std::int64_t move, DWORD origin, std::uint64_t* position) override
    {
        std::int64_t base;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<std::int64_t>(m_pos);
            break;
        case STREAM_SEEK_END:
            base = static_cast<std::int64_t>(m_bytes.size());
            break;
        default:
            return E_INVALIDARG;
        }
        if ((move < 0 && -move > base) || (move > 0 && move > INT64_MAX - base))
            return E_INVALIDARG;
        // Set only once the checks have passed, so a refused seek leaves the position alone. The
        // end of the data is no limit here.
        m_pos = static_cast<std::size_t>(base + move);
        if (position)
            *position = m_pos;
        return S_OK;
    }

    // Both clamps serve a position past the end: from stays within the vector, giving an empty
    // span, and the position is not pulled back. The span points into m_bytes and copies nothing.
    std::span<const std::uint8_t> take_rest()
    {
        const std::size_t from = std::min(m_pos, m_bytes.size());
        m_pos = std::max(m_pos, m_bytes.size());
        return std::span<const std::uint8_t>(m_bytes).subspan(from);
    }

private:
    std::vector<BYTE> m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

namespace vq::gdi {

IStream* make_mem_stream(std::vector<std::uint8_t> bytes) { return new (std::nothrow) MemStream(std::move(bytes)); }

std::optional<std::span<const std::uint8_t>> take_mem_stream_rest(IStream* stream)
{
    auto* mem = dynamic_cast<MemStream*>(stream);
    if (!mem)
        return std::nullopt;
    return mem->take_rest();
}

} // namespace vq::gdi

// Copies the data, so the caller may free its buffer afterwards. Null data with size 0 makes an
// empty stream.
IStream* SHCreateMemStream(const BYTE* data, UINT size)
{
    if (!data && size)
        return nullptr;
    // The copy throws when memory runs out while the stream's own allocation gives null; the catch
    // makes both failures look the same to the caller.
    try {
        return vq::gdi::make_mem_stream(std::vector<BYTE>(data, data + size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
