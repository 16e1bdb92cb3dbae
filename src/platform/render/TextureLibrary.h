#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GltfModel.h"

namespace roamer {

class Log;

// The textures the scene draws with: picture files under assets/textures/ by
// name, and the pictures mesh files hold. Each file is read and decoded once,
// the first time something asks for it, and uploaded once, before the next
// frame is drawn; a frame only hands out indices. A file that is missing or
// will not decode logs one error line and gets the placeholder, magenta and
// black checks, so it shows where it is used and nothing stops.
//
// Resolving needs no GL context (the scene snapshot does it); Upload and the
// destructor need the presenter's.
class TextureLibrary {
public:
    static constexpr int kPlaceholder = 0;
    static constexpr int kWhite = 1; // what an untextured model part samples

    TextureLibrary();
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // The texture of the file `name` (a path under `folder`, which it may not
    // leave). `name` must not be empty.
    int Resolve(const std::string& name, const std::filesystem::path& folder, Log& log);
    // A picture a mesh file holds; `what` names it in the error line when it
    // holds no pixels.
    int Add(GltfModel::Image image, const std::string& what, Log& log);

    // Uploads every texture resolved since the last call. Cheap when there is none.
    void Upload();
    bool UploadPending() const { return pending; }
    // The GL texture of `index` (0 before its upload).
    unsigned Id(int index) const;
    int Count() const { return static_cast<int>(entries.size()); }

private:
    struct Entry {
        GltfModel::Image image; // emptied once uploaded
        unsigned id = 0;
    };
    int Keep(GltfModel::Image image);

    std::vector<Entry> entries;
    std::unordered_map<std::string, int> byName;
    bool pending = false;
};

} // namespace roamer
