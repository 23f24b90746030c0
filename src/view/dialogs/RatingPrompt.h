#pragma once
// The rating prompt, shown the same way by the home page (at every tenth
// arrival) and the record page (at every tenth record press) until the user
// has chosen to rate the app.
//
// Each count is raised and stored first; the test then reads the store
// again (globals::Q). "Rate now!" hides the prompt, stores the choice and
// opens the app's store page; the choice is stored before the link opens,
// so it counts even when nothing on the machine takes the link.
// "Not just now" only hides it, so it comes again at the next tenth count.

#include "application/DialogManager.h"
#include "ui/Dialog.h"

#include <string>

namespace view::dialogs {

class RatingPrompt {
public:
    static constexpr const char* TITLE = "Tell us what you think!";
    static constexpr const char* HOME_MESSAGE =
        "We'd love to hear what you think about this app. Let us know what extra features you'd like to see!";
    static constexpr const char* RECORD_MESSAGE =
        "We'd love to hear what you think about this app. Tell us what extra features you'd like to see!";
    static constexpr const char* OK_TEXT = "Rate now!";
    static constexpr const char* CANCEL_TEXT = "Not just now";
    static constexpr const char* STORE_LINK = "market://details?id=";

    // The app's page in the store: the id follows "id=" directly.
    static std::string storeLink();
    // The same page as the info and rate screens open it: "air." before the id.
    static std::string screenStoreLink();

    // A record press: raises "record_count" and, when the prompt is due,
    // shows it and returns it; the press then records nothing. Null when
    // the press goes on.
    static platform::Ref<ui::Dialog> countRecordPress(application::DialogManager& dialogs);
    // The end of the home page's intro: raises "home_count" and shows the
    // prompt over the page when it is due.
    static platform::Ref<ui::Dialog> countHomeArrival(application::DialogManager& dialogs);

    // The prompt with the page's message, through the manager's two-button
    // dialog; it stays until one of its buttons hides it.
    static platform::Ref<ui::Dialog> show(application::DialogManager& dialogs, const std::string& message);

    RatingPrompt() = delete;
};

}  // namespace view::dialogs
