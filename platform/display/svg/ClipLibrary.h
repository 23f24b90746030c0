#pragma once
// The clip library: one SVG file per library symbol, each made creatable by
// its symbol name (the file name without ".svg") through the class registry.
// docs/clips.md states the SVG subset and the conventions of the files.

#include "platform/display/Clip.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace svg {
struct Document;
}

// A clip made from a library file (or an inline group with frames). Its
// frames hold their own children, swapped in when the frame changes; the
// children's instance names are the clip's named members while they show.
class LibraryClip : public Clip {
public:
    using Super = Clip;
    static const ClassInfo& staticClass();
    static const std::string& staticQualifiedName();
    static void bindMembers(ClassBuilder<LibraryClip>& b);
    // The symbol's own class when made from a library file; otherwise the
    // plain clip's, as an unnamed-class clip drawn inside a file is.
    const ClassInfo& classInfo() const override { return symbol_ ? *symbol_ : Clip::staticClass(); }

    LibraryClip() = default;

    // Children and members of each frame, in order; `slot` is where frame
    // content sits among the children that show on every frame.
    void setFrames(std::vector<std::vector<Ref<DisplayObject>>> frames, int slot);
    void setSymbol(const ClassInfo* info) { symbol_ = info; }

protected:
    void frameChanged(int oldFrame) override;

private:
    void showFrame(int frame);
    void hideFrame(int frame);
    const ClassInfo* symbol_ = nullptr;
    std::vector<std::vector<Ref<DisplayObject>>> frames_;
    int slot_ = 0;
};

class ClipLibrary {
public:
    static ClipLibrary& instance();

    // Registers a class for every "*.svg" file in the folder; returns how many.
    // A later file of a name already registered replaces the earlier one.
    int registerAll(const std::string& dir);
    // The folder of the app's clips in the source tree.
    static std::string defaultDir();

    bool has(std::string_view symbol) const;
    // A fresh instance of the symbol; null when no file of that name is registered.
    // A file that cannot be read gives an empty clip (and one log line).
    Ref<LibraryClip> create(std::string_view symbol);
    // A clip from any file, not registered (its class is the plain clip's).
    static Ref<LibraryClip> loadFile(const std::string& path);
    // Forgets the parsed files, so the next instance reads them again.
    void reload();

private:
    struct Symbol {
        std::string path;
        std::unique_ptr<ClassInfo> info;
        std::shared_ptr<const svg::Document> doc;
    };
    const svg::Document& document(Symbol& s);
    std::map<std::string, Symbol, std::less<>> symbols_;
};

}  // namespace platform
