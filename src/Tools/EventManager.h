#pragma once
// The listener registry: every listener added through it is registered with
// the dispatcher at the platform and recorded under the dispatcher and the
// notice type, so that all listeners attached to one object can be removed at
// once. Records are keyed weakly by dispatcher.

#include "platform/core/Notifier.h"

#include <optional>
#include <string>
#include <vector>

namespace Tools {

class EventManager {
public:
    using Fn = platform::Ref<platform::Function>;

    // One notice type of a dispatcher: its listeners in the order added (a
    // function added twice stands twice); null once its last listener has
    // gone, and the entry stays.
    struct TypeList {
        std::string type;
        std::optional<std::vector<Fn>> fns;
    };
    // A dispatcher's record; numListeners counts the types that have a list.
    struct Record {
        platform::Weak<platform::Notifier> dispatcher;
        const void* key = nullptr;
        int numListeners = 0;
        std::vector<TypeList> types;
    };
    // Keyed weakly: a record whose dispatcher has been freed is passed over
    // and dropped at the next registration.
    using Map = std::vector<Record>;

    static void addEventListener(platform::Notifier* dispatcher, const std::string& type, const Fn& listener,
                                 bool capture = false, int priority = 0, bool weak = true,
                                 bool registerAtPlatform = true);
    static void removeEventListener(platform::Notifier* dispatcher, const std::string& type,
                                    const platform::Function* listener, bool capture = false,
                                    bool removeAtPlatform = true);
    static void removeAllListeners(platform::Notifier* dispatcher = nullptr, const std::string& typeFilter = "",
                                   const platform::Function* listenerFilter = nullptr);
    static void removeAllListenersFromObject(platform::Notifier* dispatcher, const std::string& typeFilter = "",
                                             const platform::Function* listenerFilter = nullptr);
    static void removeAllListenersOld(platform::Notifier* dispatcher = nullptr, const std::string& typeFilter = "",
                                      const platform::Function* listenerFilter = nullptr);
    static void cleanUpObject(platform::Notifier* dispatcher);
    static void cleanUp();
    static std::string objectTrace(platform::Notifier* dispatcher);
    static std::string deepTrace();
    // The registry itself, not a copy.
    static Map& getMap();

    // The record of a dispatcher: how many types have a list, and the
    // listeners recorded for a type (in the order added; a function added
    // twice stands twice). -1 / empty when there is no record.
    static int numListeners(const platform::Notifier* dispatcher);
    static std::vector<Fn> listeners(const platform::Notifier* dispatcher, const std::string& type);
    static bool hasRecord(const platform::Notifier* dispatcher);
    static size_t recordCount();
};

}  // namespace Tools
