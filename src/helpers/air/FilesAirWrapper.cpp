#include "helpers/air/FilesAirWrapper.h"

#include "platform/core/ClassInfo.h"

#include <stdexcept>

namespace helpers::air {

using platform::Ref;

std::string FilesAirWrapper::files_air_class_name = "com.trevalon.helpers.air.FilesAir";
Ref<platform::Files> FilesAirWrapper::files_air_class;

platform::Files& FilesAirWrapper::files_air() {
    if (!files_air_class) {
        Ref<platform::Object> made = platform::ClassRegistry::instance().create(files_air_class_name);
        Ref<platform::Files> files(dynamic_cast<platform::Files*>(made.get()));
        if (!files) throw std::runtime_error("FilesAirWrapper - no file-access class named " + files_air_class_name);
        files_air_class = files;
    }
    return *files_air_class;
}

std::string FilesAirWrapper::ListAllFiles(const FileRef& start, const FileRef& relativeTo) {
    return files_air().ListAllFiles(start, relativeTo);
}

Ref<platform::Array> FilesAirWrapper::ListAllFilesAsArray(const FileRef& start, const FileRef& relativeTo,
                                                          const std::string& extension) {
    return files_air().ListAllFilesAsArray(start, relativeTo, extension);
}

Ref<platform::Array> FilesAirWrapper::listFiles(const FileRef& start, bool includeSubFolders,
                                                const std::string& extension) {
    return files_air().listFiles(start, includeSubFolders, extension);
}

bool FilesAirWrapper::fileExists(const std::string& path) { return files_air().fileExists(path); }

void FilesAirWrapper::browse(const Fn& success, const std::string& title, const Ref<platform::Array>& filters,
                             const Fn& fail) {
    files_air().browse(success, title, filters, fail);
}

void FilesAirWrapper::fileSelected(platform::Notice* notice) { files_air().fileSelected(notice); }

std::string FilesAirWrapper::openString(const FileRef& file) { return files_air().openString(file); }

void FilesAirWrapper::saveText(const std::string& content, const std::string& name, const std::string& subFolder,
                               const Fn& success, const FileRef& directory, const Fn& fail) {
    files_air().saveText(content, name, subFolder, success, directory, fail);
}

void FilesAirWrapper::save(const Ref<platform::ByteArray>& bytes, const std::string& name, const std::string& subFolder,
                           const Fn& success, const FileRef& directory, const Fn& fail) {
    files_air().save(bytes, name, subFolder, success, directory, fail);
}

void FilesAirWrapper::saveBitmapData(const Ref<platform::PixelBuffer>& pixels, const std::string& name,
                                     const std::string& subFolder, const Fn& success, const FileRef& directory,
                                     const Fn& fail) {
    files_air().saveBitmapData(pixels, name, subFolder, success, directory, fail);
}

void FilesAirWrapper::saveBitmapDataJPG(const Ref<platform::PixelBuffer>& pixels, const std::string& name,
                                        const Fn& success, const FileRef& directory, const Fn& fail) {
    files_air().saveBitmapDataJPG(pixels, name, success, directory, fail);
}

FilesAirWrapper::FileRef FilesAirWrapper::getFile(const std::string& name, const FileRef& directory) {
    return files_air().getFile(name, directory);
}

FilesAirWrapper::FileRef FilesAirWrapper::getFolder(const std::string& name, const FileRef& directory) {
    return files_air().getFolder(name, directory);
}

FilesAirWrapper::FileRef FilesAirWrapper::createFolder(const std::string& name, const FileRef& directory) {
    return files_air().createFolder(name, directory);
}

void FilesAirWrapper::deleteFile(const std::string& name, const FileRef& directory) {
    files_air().deleteFile(name, directory);
}

FilesAirWrapper::FileRef FilesAirWrapper::getFileObject(const std::string& fileName, const FileRef& directory) {
    return files_air().getFileObject(fileName, directory);
}

}  // namespace helpers::air
