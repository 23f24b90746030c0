#pragma once
// The door to local files: every operation hands its arguments unchanged to
// the operation of the same name of the file-access class, looked up by name
// the first time one is needed, and returns its result. A null directory
// stands for that class's own base folder (the app's data folder).
//
// The facade catches nothing: when the class cannot be found, the call throws
// to its caller, and the next call looks again.

#include "platform/files/Files.h"

#include <string>

namespace helpers::air {

class FilesAirWrapper {
public:
    using Fn = platform::Ref<platform::Function>;
    using FileRef = platform::Ref<platform::File>;

    // The name the file-access class is looked up by.
    static std::string files_air_class_name;
    // The file-access class in use; a caller may set it before the first call.
    static platform::Ref<platform::Files> files_air_class;
    // The class in use, looked up first when there is none yet.
    static platform::Files& files_air();

    static std::string ListAllFiles(const FileRef& start, const FileRef& relativeTo = nullptr);
    static platform::Ref<platform::Array> ListAllFilesAsArray(const FileRef& start, const FileRef& relativeTo = nullptr,
                                                              const std::string& extension = "");
    static platform::Ref<platform::Array> listFiles(const FileRef& start, bool includeSubFolders = true,
                                                    const std::string& extension = "");
    static bool fileExists(const std::string& path);
    static void browse(const Fn& success = nullptr, const std::string& title = "Open file",
                       const platform::Ref<platform::Array>& filters = nullptr, const Fn& fail = nullptr);
    static void fileSelected(platform::Notice* notice);
    static std::string openString(const FileRef& file);
    static void saveText(const std::string& content, const std::string& name = "untitled",
                         const std::string& subFolder = "", const Fn& success = nullptr,
                         const FileRef& directory = nullptr, const Fn& fail = nullptr);
    static void save(const platform::Ref<platform::ByteArray>& bytes, const std::string& name = "untitled",
                     const std::string& subFolder = "", const Fn& success = nullptr, const FileRef& directory = nullptr,
                     const Fn& fail = nullptr);
    static void saveBitmapData(const platform::Ref<platform::PixelBuffer>& pixels, const std::string& name = "untitled",
                               const std::string& subFolder = "", const Fn& success = nullptr,
                               const FileRef& directory = nullptr, const Fn& fail = nullptr);
    static void saveBitmapDataJPG(const platform::Ref<platform::PixelBuffer>& pixels,
                                  const std::string& name = "untitled", const Fn& success = nullptr,
                                  const FileRef& directory = nullptr, const Fn& fail = nullptr);
    static FileRef getFile(const std::string& name, const FileRef& directory = nullptr);
    static FileRef getFolder(const std::string& name, const FileRef& directory = nullptr);
    static FileRef createFolder(const std::string& name, const FileRef& directory = nullptr);
    static void deleteFile(const std::string& name, const FileRef& directory = nullptr);
    static FileRef getFileObject(const std::string& fileName, const FileRef& directory = nullptr);
};

}  // namespace helpers::air
