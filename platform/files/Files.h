#pragma once
// Files of the app's own data folder ($XDG_DATA_HOME/halvorine/, the local
// store's folder): reading, listing, writing text, bytes and images, making
// and deleting folders and files.
//
// Everything stays inside the data folder. A name is one path component; a
// sub-folder or a relative path is components joined by "/". An empty part,
// ".", "..", an absolute path, a backslash or a NUL, or a path that a link
// would lead out of the folder, is refused with a log line: reads give
// nothing, writes call their fail callback. Writes go to a temporary file
// that is renamed into place, so a reader never sees half a file.
//
// Registered for the system under the name its file facade looks up; the
// facade forwards every call here unchanged.

#include "platform/core/ByteArray.h"
#include "platform/core/Containers.h"
#include "platform/core/Function.h"
#include "platform/core/Notifier.h"
#include "platform/display/PixelBuffer.h"

#include <string>

namespace platform {

class Files;

// A file or folder inside the data folder. Only Files makes them.
class File : public Object {
    PLATFORM_CLASS(File, Object)
public:
    File() = default;

    const std::string& nativePath() const { return path_; }
    std::string url() const { return "file://" + path_; }
    std::string name() const;
    bool exists() const;
    bool isDirectory() const;
    // A file inside this folder by relative path; null (and a log line) when
    // the path would leave the data folder.
    Ref<File> resolvePath(const std::string& relative) const;

private:
    friend class Files;
    std::string path_;
    std::string base_;
};

class Files : public Object {
    PLATFORM_CLASS(Files, Object)
public:
    using Fn = Ref<Function>;

    // The data folder of the app.
    Files();
    // Another folder as the base, for tests and tools.
    explicit Files(std::string baseDirectory);

    const std::string& baseDirectory() const { return base_; }
    Ref<File> baseFolder() const;

    // Every file below the start (all of the data folder without one), one
    // path a line relative to relativeTo (or to the start), in name order.
    virtual std::string ListAllFiles(const Ref<File>& start, const Ref<File>& relativeTo = nullptr);
    virtual Ref<Array> ListAllFilesAsArray(const Ref<File>& start, const Ref<File>& relativeTo = nullptr,
                                           const std::string& extension = "");
    virtual Ref<Array> listFiles(const Ref<File>& start, bool includeSubFolders = true,
                                 const std::string& extension = "");
    // A path relative to the data folder.
    virtual bool fileExists(const std::string& path);
    // There is no file dialog here: a log line, and the fail callback.
    virtual void browse(const Fn& success = nullptr, const std::string& title = "Open file",
                        const Ref<Array>& filters = nullptr, const Fn& fail = nullptr);
    virtual void fileSelected(Notice* notice);
    // The whole text of the file; "" when it is missing or refused.
    virtual std::string openString(const Ref<File>& file);
    // The whole file as bytes; null when it is missing, a folder, or refused.
    virtual Ref<ByteArray> openBytes(const Ref<File>& file);
    // The file at a native path inside the data folder; null (and a log
    // line) for a path outside it.
    virtual Ref<File> fileAtNativePath(const std::string& path);
    virtual void saveText(const std::string& content, const std::string& name = "untitled",
                          const std::string& subFolder = "", const Fn& success = nullptr,
                          const Ref<File>& directory = nullptr, const Fn& fail = nullptr);
    virtual void save(const Ref<ByteArray>& bytes, const std::string& name = "untitled",
                      const std::string& subFolder = "", const Fn& success = nullptr,
                      const Ref<File>& directory = nullptr, const Fn& fail = nullptr);
    // As PNG.
    virtual void saveBitmapData(const Ref<PixelBuffer>& pixels, const std::string& name = "untitled",
                                const std::string& subFolder = "", const Fn& success = nullptr,
                                const Ref<File>& directory = nullptr, const Fn& fail = nullptr);
    virtual void saveBitmapDataJPG(const Ref<PixelBuffer>& pixels, const std::string& name = "untitled",
                                   const Fn& success = nullptr, const Ref<File>& directory = nullptr,
                                   const Fn& fail = nullptr);
    virtual Ref<File> getFile(const std::string& name, const Ref<File>& directory = nullptr);
    virtual Ref<File> getFolder(const std::string& name, const Ref<File>& directory = nullptr);
    virtual Ref<File> createFolder(const std::string& name, const Ref<File>& directory = nullptr);
    virtual void deleteFile(const std::string& name, const Ref<File>& directory = nullptr);
    virtual Ref<File> getFileObject(const std::string& fileName, const Ref<File>& directory = nullptr);

private:
    Ref<File> fileAt(const std::string& path) const;
    // The folder a call works in: the directory given, else the base; null when refused.
    Ref<File> folderOf(const Ref<File>& directory) const;
    void write(const std::string& what, const std::vector<uint8_t>& bytes, const std::string& name,
               const std::string& subFolder, const Fn& success, const Ref<File>& directory, const Fn& fail);

    std::string base_;
};

}  // namespace platform
