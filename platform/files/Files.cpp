/*
 * Gives named access to files under one base folder: reading, listing, saving text, bytes and
 * images, and making or removing entries. A directory argument passes through folderOf, names
 * become paths in File::resolvePath, and a path must lie within the base before the disk is
 * touched for it. File handles carry both their path and the base, so a handle resolved from
 * another handle is still held to the same folder. The save methods first turn their content into
 * bytes and then share Files::write, which reports through the success or fail callback before it
 * returns.
 */
#include "platform/files/Files.h"

#include "platform/core/Log.h"
#include "platform/net/NetNotices.h"
#include "platform/store/LocalStore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

// After <cstdio>: the library header uses FILE without including it.
#include <jpeglib.h>

namespace platform {

namespace fs = std::filesystem;

PLATFORM_DEFINE_CLASS(File, "platform.store")

void File::bindMembers(ClassBuilder<File>& b) {
    b.property<&File::nativePath>("nativePath");
    b.property<&File::url>("url");
    b.property<&File::name>("name");
    b.property<&File::exists>("exists");
    b.property<&File::isDirectory>("isDirectory");
    b.method<&File::resolvePath>("resolvePath");
}

// The facade looks the class up by the system's own name for it.
PLATFORM_DEFINE_CLASS_NAMED(Files, "com.trevalon.helpers.air", "FilesAir")

void Files::bindMembers(ClassBuilder<Files>& b) {
    b.method<&Files::fileExists>("fileExists");
    b.method<&Files::openString>("openString");
    b.method<&Files::getFile>("getFile");
    b.method<&Files::getFolder>("getFolder");
    b.method<&Files::createFolder>("createFolder");
    b.method<&Files::deleteFile>("deleteFile");
    b.method<&Files::getFileObject>("getFileObject");
}

namespace {

// The refused path as one readable line: a NUL or a line break in it is
// shown, not written, so the log keeps one line per refusal.
void refused(const std::string& what) {
    // A name holding a line feed, "a\nb", is logged as a\x0Ab, and a NUL as \0. The loop reads
    // unsigned bytes so that the range test and the two digit lookups never see a negative value;
    // bytes from 0x80 up pass unchanged, which keeps UTF-8 names readable.
    std::string shown;
    for (unsigned char c : what) {
        if (c == 0) {
            shown += "\\0";
        } else if (c < 0x20 || c == 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += digits[c >> 4];
            shown += digits[c & 0xF];
        } else {
            shown += static_cast<char>(c);
        }
    }
    logLine("FilesAir - refused a path outside the data folder: " + shown);
}

// One path component that names something inside its folder.
bool validComponent(const std::string& part) {
    // The explicit length 3 puts the NUL into the search set; built from the literal alone, the
    // string would end before it and names with a NUL would pass.
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// A relative path of valid components joined by "/".
bool validRelative(const std::string& path) {
    // Each turn checks the piece up to the next slash. For "a//b" the second piece is empty, so
    // the path fails; "/a" fails on its empty first piece and "a/" on its empty last one. After a
    // trailing slash, start equals the length, which substr accepts.
    if (path.empty()) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        if (!validComponent(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// LocalStore takes the folder first and the path second, so the arguments change places here.
bool within(const fs::path& path, const fs::path& base) { return LocalStore::holds(base.string(), path.string()); }

// Callbacks are optional: with a null function the notice is dropped.
void call(const Ref<Function>& fn, const Ref<Notice>& notice) {
    if (fn) fn->call({Value(notice)});
}

void failWith(const Ref<Function>& fail, const std::string& text) { call(fail, make<ErrorNotice>("ioError", text)); }

// An empty extension accepts every file. Otherwise the dot is optional and case is ignored: "PNG"
// becomes ".PNG" and matches "a.png". Only the last suffix of the file name is compared, so
// "tar.gz" does not match "a.tar.gz", whose extension is ".gz".
bool hasExtension(const fs::path& p, const std::string& extension) {
    if (extension.empty()) return true;
    std::string ext = p.extension().string();
    std::string want = extension[0] == '.' ? extension : "." + extension;
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    return lower(ext) == lower(want);
}

// Writes the pixels as RGB without their alpha, since JPEG has none.
bool encodeJPEG(const PixelBuffer& pixels, std::vector<uint8_t>& out, int quality = 90) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // With a null buffer the library allocates the output with malloc and grows it as needed.
    // Ownership passes to this function, hence the free at the end.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(pixels.width());
    info.image_height = static_cast<JDIMENSION>(pixels.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, which must be set before this call; the
    // quality comes after it, or the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(pixels.width()) * 3);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < pixels.width(); ++x) {
            // The top byte, alpha, is dropped: 0x80FF4020 is stored as FF, 40, 20.
            const uint32_t p = pixels.getPixel32(x, y);
            row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(p >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(p);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the last data and sets the final buffer and size, so the copy must come
    // after it.
    jpeg_finish_compress(&info);
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

}  // namespace

std::string File::name() const { return fs::path(path_).filename().string(); }

bool File::exists() const {
    // The error_code overload turns a failed lookup, such as one in an unreadable folder, into
    // false instead of an exception.
    std::error_code ec;
    return fs::exists(path_, ec);
}

bool File::isDirectory() const {
    std::error_code ec;
    return fs::is_directory(path_, ec);
}

Ref<File> File::resolvePath(const std::string& relative) const {
    // Joining an absolute path would replace path_ altogether; validRelative refuses such input,
    // because its first component is empty.
    fs::path p = fs::path(path_) / relative;
    if (!validRelative(relative) || !within(p, base_)) {
        refused(relative);
        return nullptr;
    }
    auto f = make<File>();
    f->path_ = p.string();
    // The new handle inherits the base, not this folder, so the limit stays the same at every
    // depth.
    f->base_ = base_;
    return f;
}

Files::Files() : Files(LocalStore::defaultDirectory()) {}

Files::Files(std::string baseDirectory) : base_(std::move(baseDirectory)) {
    // A base holding a NUL is kept as given, so nothing is ever inside it:
    // normalising would let a ".." after the NUL climb out of it.
    if (base_.find('\0') != std::string::npos) return;
    // For example, "data/./x/../app/" becomes "data/app/" and then "data/app". The root "/" keeps
    // its only character.
    base_ = fs::path(base_).lexically_normal().string();
    // The normal form keeps a trailing separator for "a/b/"; the base is kept without it.
    while (base_.size() > 1 && base_.back() == '/') base_.pop_back();
}

// Makes no check itself: callers pass the base or a path they have already tested with within.
Ref<File> Files::fileAt(const std::string& path) const {
    auto f = make<File>();
    f->path_ = path;
    f->base_ = base_;
    return f;
}

Ref<File> Files::baseFolder() const { return fileAt(base_); }

// A handle may come from a Files with another base, so its path is tested against the base of this
// one.
Ref<File> Files::folderOf(const Ref<File>& directory) const {
    if (!directory) return baseFolder();
    if (!within(directory->nativePath(), base_)) {
        refused(directory->nativePath());
        return nullptr;
    }
    return directory;
}

Ref<File> Files::getFileObject(const std::string& fileName, const Ref<File>& directory) {
    Ref<File> folder = folderOf(directory);
    if (!folder) return nullptr;
    // Stricter than resolvePath, which would accept "a/b": here the name must be a single
    // component. The entry need not exist, so the same lookup serves for creating and deleting.
    if (!validComponent(fileName)) {
        refused(fileName);
        return nullptr;
    }
    return folder->resolvePath(fileName);
}

Ref<File> Files::getFile(const std::string& name, const Ref<File>& directory) { return getFileObject(name, directory); }

Ref<File> Files::getFolder(const std::string& name, const Ref<File>& directory) {
    return getFileObject(name, directory);
}

Ref<File> Files::createFolder(const std::string& name, const Ref<File>& directory) {
    Ref<File> folder = getFileObject(name, directory);
    if (!folder) return nullptr;
    std::error_code ec;
    // Missing parents are made too, the base included, and a folder that already exists is no
    // error. After a failure the handle is still returned, so a caller who needs the folder must
    // ask isDirectory.
    fs::create_directories(folder->nativePath(), ec);
    if (ec) logLine("FilesAir - could not create the folder " + folder->nativePath() + ": " + ec.message());
    return folder;
}

void Files::deleteFile(const std::string& name, const Ref<File>& directory) {
    Ref<File> file = getFileObject(name, directory);
    if (!file) return;
    std::error_code ec;
    // A folder goes only when it is empty: nothing deletes a tree by one name.
    fs::remove(file->nativePath(), ec);
    // Removing a name that does not exist sets no error and leaves no log line; a folder with
    // content does.
    if (ec) logLine("FilesAir - could not delete " + file->nativePath() + ": " + ec.message());
}

bool Files::fileExists(const std::string& path) {
    if (!validRelative(path) || !within(fs::path(base_) / path, base_)) {
        refused(path);
        return false;
    }
    std::error_code ec;
    return fs::exists(fs::path(base_) / path, ec);
}

void Files::browse(const Fn&, const std::string& title, const Ref<Array>&, const Fn& fail) {
    logLine("FilesAir - browse: no file dialog on this platform (" + title + ")");
    // The callback runs before browse returns.
    failWith(fail, "no file dialog");
}

void Files::fileSelected(Notice*) {}

std::string Files::openString(const Ref<File>& file) {
    if (!file) return "";
    if (!within(file->nativePath(), base_)) {
        refused(file->nativePath());
        return "";
    }
    std::ifstream in(file->nativePath(), std::ios::binary);
    if (!in) return "";
    std::ostringstream text;
    // An empty file inserts nothing and sets the stream's fail bit, but str() still gives "". An
    // empty result therefore does not tell an empty file from a missing one.
    text << in.rdbuf();
    return text.str();
}

Ref<ByteArray> Files::openBytes(const Ref<File>& file) {
    if (!file) return nullptr;
    if (!within(file->nativePath(), base_)) {
        refused(file->nativePath());
        return nullptr;
    }
    // On POSIX systems a folder may open as a stream and fail only when read, so it is turned away
    // first.
    if (file->isDirectory()) return nullptr;
    std::ifstream in(file->nativePath(), std::ios::binary);
    if (!in) return nullptr;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto bytes = make<ByteArray>();
    bytes->writeRaw(data.data(), data.size());
    // Rewinds, so the caller reads from the first byte.
    bytes->setPosition(0);
    return bytes;
}

Ref<File> Files::fileAtNativePath(const std::string& path) {
    if (path.empty() || path[0] != '/' || !within(path, base_)) {
        refused(path);
        return nullptr;
    }
    return fileAt(fs::path(path).lexically_normal().string());
}

// Checks the folder, sub-folder and name before creating anything, so a refused request leaves no
// folders behind. The bytes then go to a temporary file, which replaces the target only once it is
// complete.
void Files::write(const std::string& what, const std::vector<uint8_t>& bytes, const std::string& name,
                  const std::string& subFolder, const Fn& success, const Ref<File>& directory, const Fn& fail) {
    Ref<File> folder = folderOf(directory);
    if (folder && !subFolder.empty()) folder = folder->resolvePath(subFolder);
    if (!folder || !validComponent(name)) {
        // A null folder was already logged by folderOf or resolvePath; only a bad name still needs
        // its line.
        if (folder) refused(name);
        failWith(fail, "refused: " + name);
        return;
    }
    Ref<File> target = folder->resolvePath(name);
    // A well-formed name can still be refused here, by the within test in resolvePath.
    if (!target) {
        failWith(fail, "refused: " + name);
        return;
    }
    std::error_code ec;
    fs::create_directories(folder->nativePath(), ec);
    static std::mt19937_64 tag{std::random_device{}()};
    // The temporary file sits beside its target, because a rename cannot cross file systems. The
    // random number keeps two writes of one name from sharing a temporary file.
    const std::string temp = target->nativePath() + ".part-" + std::to_string(tag());
    bool ok = !ec;
    if (ok) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may reach the disk only on close, so an error such as a full disk can
        // first show here; the stream is tested afterwards.
        out.close();
        ok = static_cast<bool>(out);
    }
    if (ok) {
        // An existing file of that name is replaced in one step.
        fs::rename(temp, target->nativePath(), ec);
        ok = !ec;
    }
    if (!ok) {
        // Also reached when the temporary file was never created; removing a missing file does no
        // harm.
        fs::remove(temp, ec);
        logLine("FilesAir - could not write " + what + " " + target->nativePath());
        failWith(fail, "could not write " + target->nativePath());
        return;
    }
    call(success, make<Notice>("complete"));
}

void Files::saveText(const std::string& content, const std::string& name, const std::string& subFolder,
                     const Fn& success, const Ref<File>& directory, const Fn& fail) {
    write("the text", std::vector<uint8_t>(content.begin(), content.end()), name, subFolder, success, directory, fail);
}

void Files::save(const Ref<ByteArray>& bytes, const std::string& name, const std::string& subFolder, const Fn& success,
                 const Ref<File>& directory, const Fn& fail) {
    std::vector<uint8_t> data;
    // Null bytes still write a file, an empty one.
    if (bytes) data.assign(bytes->data(), bytes->data() + bytes->length());
    write("the bytes", data, name, subFolder, success, directory, fail);
}

void Files::saveBitmapData(const Ref<PixelBuffer>& pixels, const std::string& name, const std::string& subFolder,
                           const Fn& success, const Ref<File>& directory, const Fn& fail) {
    std::vector<uint8_t> png;
    // Encoding comes before the path checks in write, so pixels that cannot be encoded are
    // reported first, even if the name would be refused.
    if (!pixels || pixels->disposed() || !pixels->encodePNG(png)) {
        logLine("FilesAir - could not encode the pixels of " + name);
        failWith(fail, "could not encode " + name);
        return;
    }
    write("the image", png, name, subFolder, success, directory, fail);
}

void Files::saveBitmapDataJPG(const Ref<PixelBuffer>& pixels, const std::string& name, const Fn& success,
                              const Ref<File>& directory, const Fn& fail) {
    std::vector<uint8_t> jpeg;
    if (!pixels || pixels->disposed() || !encodeJPEG(*pixels, jpeg)) {
        logLine("FilesAir - could not encode the pixels of " + name);
        failWith(fail, "could not encode " + name);
        return;
    }
    write("the image", jpeg, name, "", success, directory, fail);
}

Ref<Array> Files::listFiles(const Ref<File>& start, bool includeSubFolders, const std::string& extension) {
    auto out = make<Array>();
    Ref<File> folder = folderOf(start);
    // A refused or missing start, or one that is a file, gives an empty array rather than null.
    if (!folder || !folder->isDirectory()) return out;
    std::vector<std::string> paths;
    std::error_code ec;
    if (includeSubFolders) {
        // Stepping with increment(ec) ends the loop on an error instead of throwing, and the paths
        // found so far are kept. Links to folders are not followed by default.
        for (auto it = fs::recursive_directory_iterator(folder->nativePath(), ec); !ec && it != fs::end(it);
             it.increment(ec))
            if (it->is_regular_file() && hasExtension(it->path(), extension)) paths.push_back(it->path().string());
    } else {
        for (auto it = fs::directory_iterator(folder->nativePath(), ec); !ec && it != fs::end(it); it.increment(ec))
            if (it->is_regular_file() && hasExtension(it->path(), extension)) paths.push_back(it->path().string());
    }
    // Directory order is unspecified, so the paths are sorted, by byte value: "B" comes before
    // "a", and "a-b.txt" before "a/c.txt", since '-' is less than '/'.
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths)
        if (within(p, base_)) out->push(Value(fileAt(p)));
    return out;
}

Ref<Array> Files::ListAllFilesAsArray(const Ref<File>& start, const Ref<File>&, const std::string& extension) {
    return listFiles(start, true, extension);
}

std::string Files::ListAllFiles(const Ref<File>& start, const Ref<File>& relativeTo) {
    // This choice shapes only the printed paths; which files are listed depends on start alone.
    Ref<File> from = relativeTo ? relativeTo : folderOf(start);
    std::string text;
    Ref<Array> files = listFiles(start, true);
    for (size_t i = 0; i < files->size(); ++i) {
        auto* f = dynamic_cast<File*>(files->at(i).asObject());
        std::string line =
            from ? fs::path(f->nativePath()).lexically_relative(from->nativePath()).string() : f->nativePath();
        // The break goes before every line but the first, so the text does not end with one. With
        // "/d" as the reference, "/d/maps/a.txt" is listed as "maps/a.txt".
        text += (i ? "\n" : "") + line;
    }
    return text;
}

}  // namespace platform
