// The INI reader: bytes to filtered lines, lines to sections. Lossy by design: outside quotes
// only letters, digits, "=", "[" and "]" survive.
#include "core/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Tamrik {

namespace {

// Takes the bytes one at a time and keeps, per line, only the letters, digits, "=", "[" and "]"
// outside quotes and every byte but ";" and the quote mark inside them; a line that keeps nothing
// is never stored.
class LineSplitter {
public:
    void Feed(unsigned char c)
    {
        // A CR LF pair ends one line only: the empty line between them is dropped.
        if (c == '\n' || c == '\r') {
            if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
            }
            inComment = false;   // quoting deliberately carries over to the next line
            return;
        }
        // Tested before the quote state, so a ";" inside quotes still starts a comment, and a
        // quote mark inside a comment still flips the quoting.
        if (c == ';') {
            inComment = true;
            return;
        }
        if (c == '"') {
            inQuotes = !inQuotes;
            return;
        }
        if (inComment)
            return;
        if (inQuotes || IsKeptOutsideQuotes(c))
            line.push_back(static_cast<char>(c));
    }

    // Stores a last line that has no line end; the lines are moved out, so each splitter is
    // finished once.
    std::vector<std::string> Finish()
    {
        if (!line.empty())
            lines.push_back(std::move(line));
        return std::move(lines);
    }

private:
    std::vector<std::string> lines;
    std::string line;
    bool inComment = false;
    bool inQuotes = false;
};

// A line holding both brackets starts a section, and a line holding "=" adds a key as well. Keys
// seen before the first named section end up in it, since the pending keys are not cleared then.
// insert keeps the first of a duplicate section or key.
void BuildSections(IniMap& map, const std::vector<std::string>& lines)
{
    std::string current;
    IniSection pending;
    for (const std::string& line : lines) {
        size_t open = line.find('[');
        size_t close = line.find(']');
        if (open != std::string::npos && close != std::string::npos) {
            if (!current.empty()) {
                map.insert({current, std::move(pending)});
                pending.clear();
            }
            // With "]" before "[", the name is the rest after "[": "][Video" gives "Video". "[]"
            // gives no name, so its keys go on to the next section.
            if (close > open)
                current = line.substr(open + 1, close - open - 1);
            else
                current = line.substr(open + 1);
        }
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            pending.insert({line.substr(0, eq), line.substr(eq + 1)});
    }
    if (!current.empty())
        map.insert({current, std::move(pending)});
}

} // namespace

bool IsKeptOutsideQuotes(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '=' || c == '[' || c == ']';
}

int ReadWholeFile(const char* path, std::string& bytes)
{
    // Without O_NONBLOCK a FIFO would keep the open waiting for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat status;
    int error = 0;
    if (fstat(fd, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    else if (status.st_size > static_cast<off_t>(MAX_INI_FILE_BYTES))
        error = EFBIG;
    // Read to a chunk past the bound at most, which shows a file larger than fstat said.
    const size_t start = bytes.size();
    char chunk[4096];
    // The loop ends on end of file or on the first error; a read that EINTR broke is tried again.
    for (size_t total = 0; !error;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            error = errno == EINTR ? 0 : errno;
            continue;
        }
        total += static_cast<size_t>(got);
        // Counted across reads, so a file that grew past its fstat size is still cut off. resize
        // drops only what this call appended.
        if (total > MAX_INI_FILE_BYTES) {
            bytes.resize(start);
            error = EFBIG;
        } else {
            bytes.append(chunk, static_cast<size_t>(got));
        }
    }
    close(fd);
    return error;
}

void ParseIniBytes(IniMap& map, const char* data, size_t size)
{
    map.clear();
    LineSplitter splitter;
    for (size_t i = 0; i < size; ++i)
        splitter.Feed(static_cast<unsigned char>(data[i]));
    BuildSections(map, splitter.Finish());
}

int ParseIniFile(IniMap& map, const char* path)
{
    std::string bytes;
    const int error = path ? ReadWholeFile(path, bytes) : 0;
    // Parsed even after an error, so a read that failed part way still gives the sections it got.
    ParseIniBytes(map, bytes.data(), bytes.size());
    return error;
}

IniMap* LoadSettings(int* error)
{
    // Returned even when the file could not be read: an empty map, owned by the caller.
    IniMap* map = new IniMap;
    const int readError = ParseIniFile(*map, "Settings.ini");
    if (error)
        *error = readError;
    return map;
}

void ReportUnreadable(const char* path, int error)
{
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    // When the working directory cannot be read, the message says "the working directory" in its
    // place.
    std::fprintf(stderr, "Cannot read \"%s\" in %s: %s\n", path, ec ? "the working directory" : folder.c_str(),
                 std::strerror(error));
}

} // namespace Tamrik
