#pragma once

// Where Slideshow's pictures come from: a thread that walks the folder (the first name is there within
// moments however large it is) and a thread that decodes one picture at a time at the size it will be
// shown. Frames only ever look at what is ready; nothing here waits on the disk while a frame is drawn.

#include <drowsel/picture.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PictureSource {
public:
    explicit PictureSource(const std::string &folder);
    ~PictureSource();
    PictureSource(const PictureSource &) = delete;
    PictureSource &operator=(const PictureSource &) = delete;

    // Picture files found so far, and whether the walk has ended.
    std::size_t found() const;
    bool scanned() const { return m_scanned; }
    std::string path(std::size_t index) const;

    // Starts decoding picture `index` to cover (or fit inside) width x height; false while one is in work.
    bool request(std::size_t index, int width, int height, bool cover);
    struct Decoded {
        std::string path;
        bool ok = false;
        drowsel_picture picture = {0, 0, nullptr};
    };
    // Hands over the picture asked for once it is ready.
    bool take(Decoded &out);

    // Whether a file name is one of a picture format.
    static bool isPictureName(const std::string &name);

private:
    void scan(std::string folder);
    void decode();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::string> m_paths;
    std::atomic<bool> m_scanned{false};
    std::atomic<bool> m_stop{false};

    // The decoder's one job: asked (path, size), then done (result).
    bool m_asked = false, m_done = false;
    std::string m_askedPath;
    int m_width = 0, m_height = 0;
    bool m_cover = true;
    Decoded m_result;

    std::thread m_scanner, m_decoder;
};
