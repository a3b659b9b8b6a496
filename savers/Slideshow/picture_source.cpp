// The folder walk and the decoder, each on a thread of its own.
#include "picture_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

// The threads start in the initializer list, but members are built in declaration order, so the
// mutex, the condition variable and the fields they use already exist when each thread runs.
PictureSource::PictureSource(const std::string &folder)
    : m_scanner(&PictureSource::scan, this, folder), m_decoder(&PictureSource::decode, this)
{
}

PictureSource::~PictureSource()
{
    // Setting the flag before notifying under the lock means a decoder that is about to wait still
    // sees it in its predicate, so the join cannot hang.
    m_stop = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake.notify_all();
    }
    m_scanner.join();
    m_decoder.join();
    // The joins come first because the decoder may still be writing m_result; a result that was
    // never taken is freed here.
    drowsel_free_picture(&m_result.picture);
}

std::size_t PictureSource::found() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paths.size();
}

std::string PictureSource::path(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An index past the list gives an empty string.
    return index < m_paths.size() ? m_paths[index] : std::string();
}

bool PictureSource::isPictureName(const std::string &name)
{
    static const char *const extensions[] = {"jpg", "jpeg", "jpe", "png", "webp", "gif", "bmp", "tif", "tiff",
                                             "heic", "heif", "avif", "xpm", "ppm", "pgm", "pbm", "jxl"};
    // A name without a dot is not a picture; "Beach.JPG" gives "JPG", lowered to "jpg", which is
    // in the list.
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

void PictureSource::scan(std::string folder)
{
    std::error_code error;
    // Symbolic links to folders are not followed: a link back up the tree would never end.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    std::vector<std::string> batch;
    auto hand_over = [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paths.insert(m_paths.end(), batch.begin(), batch.end());
        batch.clear();
    };
    // The error_code forms report failures through `error` instead of throwing; any error ends the
    // walk with what was found so far.
    for (; !error && it != fs::recursive_directory_iterator() && !m_stop; it.increment(error)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as not a regular file and is skipped.
        if (!it->is_regular_file(typeError) || !isPictureName(it->path().filename().string()))
            continue;
        batch.push_back(it->path().string());
        // The first picture goes at once, so that the show starts; later ones in batches.
        if (batch.size() >= 512 || found() == 0)
            hand_over();
    }
    // The last partial batch is handed over before m_scanned is set, so a reader that sees
    // scanned() true also sees every path.
    hand_over();
    m_scanned = true;
}

bool PictureSource::request(std::size_t index, int width, int height, bool cover)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Refused while a job is in work or a result is still waiting to be taken.
    if (m_asked || m_done || index >= m_paths.size())
        return false;
    m_asked = true;
    m_askedPath = m_paths[index];
    m_width = width;
    m_height = height;
    m_cover = cover;
    m_wake.notify_all();
    return true;
}

bool PictureSource::take(Decoded &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_done)
        return false;
    // Whatever picture `out` held is freed first, so `out` must start out default-constructed or
    // hold a picture of its own.
    drowsel_free_picture(&out.picture);
    out = m_result;
    // Clearing m_result keeps the destructor from freeing the picture just handed over.
    m_result = Decoded();
    m_done = false;
    return true;
}

void PictureSource::decode()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        // The predicate covers spurious wakeups and any request made before this wait began.
        m_wake.wait(lock, [this] { return m_stop || m_asked; });
        if (m_stop)
            break;
        std::string path = m_askedPath;
        int width = m_width, height = m_height;
        bool cover = m_cover;
        // The lock is released while decoding so that request, take and found never wait on the
        // disk.
        lock.unlock();
        Decoded result;
        result.path = path;
        result.ok = drowsel_read_picture_file(path.c_str(), width, height, cover, &result.picture);
        lock.lock();
        m_result = result;
        m_asked = false;
        m_done = true;
    }
}
