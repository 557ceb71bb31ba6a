// One href a line: a server's href holds no line break (resolve() refuses one).
#include "sync/href_spool.h"

#include <cerrno>
#include <cstring>

namespace vq::sync {

HrefSpool::~HrefSpool()
{
    if (m_file)
        std::fclose(m_file);
}

Status HrefSpool::failed(const char* what) const
{
    return Status(Trouble::store, std::string("cannot ") + what +
                                      " the list of cards to fetch in a temporary file: " + std::strerror(errno));
}

Status HrefSpool::add(const std::string& href)
{
    // The file is made at the first add, so a run with nothing to fetch creates none.
    if (!m_file && !(m_file = std::tmpfile()))
        return failed("make");
    if (std::fputs(href.c_str(), m_file) < 0 || std::fputc('\n', m_file) == EOF)
        return failed("write");
    ++m_count;
    return {};
}

Result<std::vector<std::string>> HrefSpool::next(size_t n)
{
    std::vector<std::string> out;
    if (!m_file)
        return out;
    // C requires a flush or seek between writing and reading one stream. It is done once, so later
    // calls go on where the last stopped.
    if (!m_reading) {
        if (std::fflush(m_file) != 0 || std::fseek(m_file, 0, SEEK_SET) != 0)
            return failed("read");
        m_reading = true;
    }
    std::string line;
    // The size test comes first, so a full batch takes no character of the next href.
    for (int c; out.size() < n && (c = std::fgetc(m_file)) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        out.push_back(std::move(line));
        line.clear();
    }
    // fgetc gives EOF for an error too; without this check a failed read would pass for the list's
    // end.
    if (std::ferror(m_file))
        return failed("read");
    return out;
}

} // namespace vq::sync
