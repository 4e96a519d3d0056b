// The sixteen exports of qtlmxrak.so. Each installs the library's own user
// interface for its call, builds its frame, runs the wizard or answers from
// the data model, and tears the frame down. Nothing that goes wrong inside
// leaves through an export: an exception answers 0.
#include "hostwizard/IniSettings.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/SendraExports.h"
#include "hostwizard/WizardCall.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/ui/WizardSheet.h"
#include "platform/system/Registry.h"
#include "platform/ui/UserInterface.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
// The generic box needs the native one's declarations first.
#include <wx/generic/msgdlgg.h>
#include <wx/kbdstate.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <functional>
#include <openssl/crypto.h>

namespace {

constexpr UINT kPasswordHelpContext = 34003;

// The library's windows for the core's questions: generic message boxes
// over the running wizard or the caller's window.
class CWizardUserInterface : public CUserInterface {
public:
    // The owner is borrowed and may be null. It is the parent of a box only while no wizard is
    // running.
    explicit CWizardUserInterface(wxWindow* owner) : m_owner(owner) {}

    // Translates the MB_ flags into wx styles and the wx answer back into an ID value. A type
    // without a case of its own gets a single OK button.
    int MessageBox(const char* text, const char* caption, UINT type) override {
        wxString message = wxString::FromUTF8(text ? text : "");
        // Dropping the carriage returns turns a CR LF pair into one line break.
        message.Replace("\r", "");
        long style = 0;
        // The button type is a number held in the low bits, not a set of flags, so it is masked
        // out and compared as a whole. The icon below works the same way.
        switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_RETRYCANCEL:
            style = wxOK | wxCANCEL;
            break;
        case MB_YESNO:
            style = wxYES_NO;
            break;
        case MB_YESNOCANCEL:
            style = wxYES_NO | wxCANCEL;
            break;
        default:
            style = wxOK;
            break;
        }
        switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            style |= wxICON_ERROR;
            break;
        case MB_ICONQUESTION:
            style |= wxICON_QUESTION;
            break;
        case MB_ICONWARNING:
            style |= wxICON_WARNING;
            break;
        case MB_ICONINFORMATION:
            style |= wxICON_INFORMATION;
            break;
        default:
            break;
        }
        // The second button is No in a box with Yes and No, even if it also has Cancel; otherwise
        // it is Cancel.
        if ((type & MB_DEFMASK) == MB_DEFBUTTON2)
            style |= (style & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
        wxWindow* parent =
            GetCurrentWizard() ? static_cast<wxWindow*>(GetCurrentWizard()) : m_owner;
        wxGenericMessageDialog dialog(parent, message, wxString::FromUTF8(caption ? caption : ""),
                                      style | wxCENTRE);
        // Retry and Cancel have no wx style of their own. The box runs as OK and Cancel with a new
        // label, and its wxID_OK is answered as IDRETRY below.
        if ((type & MB_TYPEMASK) == MB_RETRYCANCEL)
            dialog.SetOKCancelLabels("&Retry", "Cancel");
        switch (dialog.ShowModal()) {
        case wxID_OK:
            return (type & MB_TYPEMASK) == MB_RETRYCANCEL ? IDRETRY : IDOK;
        case wxID_YES:
            return IDYES;
        case wxID_NO:
            return IDNO;
        default:
            return IDCANCEL;
        }
    }
    // These three questions open no window: they answer FALSE at once and leave the request or the
    // output string as it was.
    BOOL ChooseFile(FileDialogRequest&) override { return FALSE; }
    BOOL ChooseFolder(const char*, CString&) override { return FALSE; }
    BOOL AskPassword(const char*, const char*, CString&) override { return FALSE; }
    void BeginWaitCursor() override { wxBeginBusyCursor(); }
    // wxEndBusyCursor must match an earlier begin, so an end without one is ignored.
    void EndWaitCursor() override {
        if (wxIsBusy())
            wxEndBusyCursor();
    }
    // Knows Shift, Control and Alt; another key is reported as not pressed.
    BOOL IsKeyDown(int virtualKey) override {
        switch (virtualKey) {
        case VK_SHIFT:
            return wxGetKeyState(WXK_SHIFT) ? TRUE : FALSE;
        case VK_CONTROL:
            return wxGetKeyState(WXK_CONTROL) ? TRUE : FALSE;
        case VK_MENU:
            return wxGetKeyState(WXK_ALT) ? TRUE : FALSE;
        default:
            return FALSE;
        }
    }
    void PumpMessages() override { PumpOneMessage(); }

private:
    wxWindow* m_owner;
};

// The caller's window, when it is one of this process's live top-level
// windows.
wxWindow* LiveOwner(SendraWindow owner) {
    // The handle is only compared as an address and not dereferenced, so a stale or foreign value
    // yields null. A window already being deleted is refused too, since it could vanish during the
    // call.
    if (!wxTheApp || !owner)
        return nullptr;
    auto* candidate = reinterpret_cast<wxWindow*>(owner);
    for (wxWindow* window : wxTopLevelWindows)
        if (window == candidate && !window->IsBeingDeleted())
            return window;
    return nullptr;
}

wxWindow*& StoredOwner() {
    static wxWindow* owner = nullptr;
    return owner;
}

// One export's time in the library: its own user interface, and the
// settings store read afresh (the program writes it between calls).
class CLibraryCall {
public:
    // Without a wxApp no window can be shown, so null is installed in place of this interface. The
    // value SetUserInterface returns is kept for the destructor to put back.
    explicit CLibraryCall(wxWindow* owner) : m_interface(owner) {
        m_previous = SetUserInterface(wxTheApp ? &m_interface : nullptr);
        ResetRegistryCache();
    }
    // The destructor body runs before m_interface is destroyed, so the installed pointer is
    // replaced while its object still exists.
    ~CLibraryCall() {
        SetUserInterface(m_previous);
        ResetRegistryCache();
    }
    // The installed interface is a member of this very object, and a copy's destructor would
    // restore the previous one a second time, so copying is ruled out.
    CLibraryCall(const CLibraryCall&) = delete;
    CLibraryCall& operator=(const CLibraryCall&) = delete;

private:
    CWizardUserInterface m_interface;
    CUserInterface* m_previous = nullptr;
};

// An exception must not cross into a C caller, so the catch takes every type. By the time it
// answers, the stack has unwound and the library call and frame made inside work are already gone.
template <typename Work> int32_t Guarded(Work&& work) {
    try {
        return work();
    } catch (...) {
        return 0;
    }
}

// The settings for one RunWizard call. The strings are borrowed, and prepare may capture its
// caller's variables by reference; both hold because RunWizard returns only after the wizard has
// ended.
struct RunOptions {
    int mode = 0;
    const char* siteFolder = nullptr;
    const char* serialText = nullptr;
    int extraValue = 0;
    bool changedOverrides = false;
    bool trial = false;
    // Sets the wizard's properties; false ends the export with `refusal`.
    std::function<bool(CAcctWizard&)> prepare;
    int refusal = 0;
    // Runs after the wizard ended, whatever its result.
    std::function<void()> after;
};

// The common path of the exports that show a wizard: check the owner, build the frame, let prepare
// fill in the wizard, run it and map its end code. With no live owner or no frame it answers 0,
// and neither prepare nor after is called.
int32_t RunWizard(SendraWindow owner, SendraInstance instance, const RunOptions& options,
                  bool storeOwner = true) {
    wxWindow* window = LiveOwner(owner);
    // Declared before the frame and so destroyed after it: the library's user interface stays
    // installed while the frame is torn down.
    CLibraryCall call(window);
    CWizardCallFrame frame;
    if (!window || !frame.Build())
        return 0;
    // Remembered only once the frame stands. The runs started by ProcessCommand pass false and
    // leave the stored window as it was.
    if (storeOwner)
        StoredOwner() = window;
    int result = 0;
    {
        CAcctWizard wizard(window, options.siteFolder ? options.siteFolder : "", options.mode,
                           instance, options.serialText, options.extraValue);
        if (options.prepare && !options.prepare(wizard)) {
            result = options.refusal;
        } else {
            // The run's end is read twice. The copy taken before DoModal supplies the starting
            // state, and the one taken afterwards only the two flags that the run itself may have
            // changed, accountsChanged and passwordRefused.
            WizardRunEnd end = wizard.RunEnd();
            end.endCode = wizard.DoModal();
            const WizardRunEnd after = wizard.RunEnd();
            end.accountsChanged = after.accountsChanged;
            end.passwordRefused = after.passwordRefused;
            result = MapEndCode(end, options.changedOverrides, options.trial);
        }
    }
    // The wizard is already destroyed here, while the frame and the user interface still stand.
    // This step also runs when prepare has refused.
    if (options.after)
        options.after();
    return result;
}

// Gives the password to the wizard and, if there is a data model, to the account, where the
// confirmation is filled in to match. Callers test it with PasswordRuleAccepts first.
void TakeCallerPassword(CAcctWizard& wizard, const char* password) {
    wizard.m_passwordGiven = TRUE;
    wizard.m_password = password;
    if (CPellamData* data = wizard.GetData()) {
        data->m_account.m_password = password;
        data->m_account.m_confirmedPassword = password;
    }
}

// Updates a named account's site. The account name and the folder must not be null, which
// ProcessCommand checks; the password may be null or empty.
int32_t UpdateGivenSite(SendraWindow owner, SendraInstance instance, const char* accountName,
                        const char* password, const char* siteFolder, const char* serialText,
                        int32_t deltasOnly, int32_t rootDirectory) {
    RunOptions options;
    options.mode = SENDRA_MODE_UPDATE_SITE;
    options.siteFolder = siteFolder;
    options.serialText = serialText;
    options.changedOverrides = true;
    options.refusal = kResultPasswordWrong;
    options.prepare = [&](CAcctWizard& wizard) {
        // An empty folder changes nothing. Another folder is recorded only if the account is in
        // the index and the directory exists; otherwise it is passed over here and the update goes
        // on.
        if (*siteFolder) {
            CAccountEntry* entry = SharedAccountIndex().Find(accountName);
            if (entry && DirectoryExists(siteFolder))
                ChangeSiteFolder(entry, siteFolder);
        }
        wizard.m_accountGiven = TRUE;
        wizard.m_accountName = accountName;
        // A null or empty password skips both the test and the hand-over, so m_passwordGiven is
        // not set here. A refused one makes prepare return false, and the export answers
        // kResultPasswordWrong.
        if (password && *password) {
            // A refused password is a wrong one: the caller asks again.
            if (!PasswordRuleAccepts(password)) {
                ShowMessageBoxId(WizardString::passwordIncorrect, MB_OK | MB_ICONERROR,
                                 kPasswordHelpContext);
                return false;
            }
            TakeCallerPassword(wizard, password);
        }
        wizard.m_rootDirectory = rootDirectory ? TRUE : FALSE;
        wizard.m_deltasOnly = deltasOnly ? TRUE : FALSE;
        // Marks m_deltasOnly as the caller's decision even when it is FALSE; the send page reads
        // the two flags separately.
        wizard.m_deltasGiven = TRUE;
        wizard.m_callerAccount = TRUE;
        return true;
    };
    return RunWizard(owner, instance, options, false);
}

// Shared by updating and closing: a command other than SENDRA_COMMAND_UPDATE_ACCOUNT is run as a
// close, so callers must pass one of these two.
int32_t AccountCommand(SendraWindow owner, SendraInstance instance, int command,
                       const char* accountName, const char* password) {
    RunOptions options;
    options.changedOverrides = true;
    options.siteFolder = "";
    options.mode = command == SENDRA_COMMAND_UPDATE_ACCOUNT ? SENDRA_MODE_UPDATE_ACCOUNT
                                                            : SENDRA_MODE_CLOSE_ACCOUNT;
    options.refusal = SENDRA_RESULT_CANCELLED;
    options.prepare = [&](CAcctWizard& wizard) {
        wizard.m_accountGiven = TRUE;
        wizard.m_accountName = accountName ? accountName : "";
        // A password that fails the rule is left out without a message and the run continues,
        // unlike in UpdateGivenSite, where it ends the call.
        if (PasswordRuleAccepts(password))
            TakeCallerPassword(wizard, password);
        // Updating returns before the question below, which is asked only for closing.
        if (command == SENDRA_COMMAND_UPDATE_ACCOUNT) {
            wizard.m_callerAccount = TRUE;
            return true;
        }
        CString question;
        question.Format(GetWizardString(WizardString::closeAccountQuestion),
                        wizard.GetData() ? (const char*)wizard.GetData()->m_phone : "");
        // An answer other than OK makes prepare return false, so RunWizard gives
        // SENDRA_RESULT_CANCELLED without showing the wizard.
        return ShowMessageBox(question, MB_OKCANCEL, 0) == IDOK;
    };
    return RunWizard(owner, instance, options, false);
}

// The texts and numbers change meaning with the command. For SENDRA_COMMAND_UPDATE_SITE they are
// account name, password, site folder, serial text, the changes-only flag and the root directory
// flag. For opening an account, text1 is an output buffer instead.
int32_t ProcessCommand(SendraWindow owner, SendraInstance instance, int32_t command, char* text1,
                       char* text2, const char* text3, const char* text4, int32_t number1,
                       int32_t number2) {
    wxWindow* window = LiveOwner(owner);
    // Nothing to do is not "done": the bridge would report a wizard run.
    if (!window || !instance || command < SENDRA_COMMAND_UPDATE_SITE ||
        command > SENDRA_COMMAND_PLAIN_PASSWORD)
        return 0;
    switch (command) {
    case SENDRA_COMMAND_UPDATE_SITE:
        if (!text1 || !text3)
            return 0;
        return UpdateGivenSite(owner, instance, text1, text2, text3, text4, number1, number2);
    case SENDRA_COMMAND_UPDATE_ACCOUNT:
        return AccountCommand(owner, instance, command, text1, text2);
    case SENDRA_COMMAND_CLOSE_ACCOUNT:
        // Closing needs an account name, while updating accepts null, which AccountCommand turns
        // into an empty name.
        if (!text1)
            return 0;
        return AccountCommand(owner, instance, command, text1, text2);
    case SENDRA_COMMAND_OPEN_ACCOUNT: {
        RunOptions options;
        options.mode = SENDRA_MODE_OPEN_ACCOUNT;
        options.siteFolder = text3 ? text3 : "";
        options.serialText = text4;
        // Writes the last active account into the caller's text1, even after a cancelled wizard.
        // The buffer must hold SENDRA_COMMAND_BUFFER_SIZE characters. The pointer is captured by
        // value, so the callback does not depend on this function's parameter.
        options.after = [text1] {
            if (text1)
                CopyIntoBuffer(text1, SENDRA_COMMAND_BUFFER_SIZE, GetLastActiveAccount());
        };
        return RunWizard(owner, instance, options, false);
    }
    case SENDRA_COMMAND_TRIAL_SITE: {
        RunOptions options;
        options.mode = SENDRA_MODE_TRIAL_SITE;
        options.siteFolder = text3 ? text3 : "";
        options.serialText = text4;
        options.trial = true;
        options.prepare = [](CAcctWizard& wizard) {
            wizard.m_rootDirectory = TRUE;
            return true;
        };
        return RunWizard(owner, instance, options, false);
    }
    // This command runs no wizard, so it sets up the library call and the frame itself, as
    // RunWizard does for the others. Without text2, null is passed for text1 as well.
    default: {
        CLibraryCall call(window);
        CWizardCallFrame frame;
        if (!frame.Build())
            return 0;
        return PlainPasswordCommand(text2 ? text1 : nullptr, text2);
    }
    }
}

// Fills in what most exports share. The other fields keep their defaults: no prepare or after
// step, a refusal of 0 and both flags off.
RunOptions Mode(int mode, const char* siteFolder, const char* serialText = nullptr) {
    RunOptions options;
    options.mode = mode;
    options.siteFolder = siteFolder;
    options.serialText = serialText;
    return options;
}

} // namespace

extern "C" {

int32_t SendraB2BUpdateSite(SendraWindow owner, const char* siteFolder, SendraInstance instance,
                            const char* serialText, int32_t rootDirectory) {
    return Guarded([&] {
        RunOptions options = Mode(SENDRA_MODE_UPDATE_SITE, siteFolder, serialText);
        options.changedOverrides = true;
        // Capturing rootDirectory by reference is sound because the wizard run ends before this
        // export returns.
        options.prepare = [&](CAcctWizard& wizard) {
            wizard.m_rootDirectory = rootDirectory ? TRUE : FALSE;
            return true;
        };
        // The folder text shows once the frame stands, before the wizard.
        wxWindow* window = LiveOwner(owner);
        // Checked before the box, so a dead or unknown owner ends the call with nothing shown.
        if (!window)
            return 0;
        {
            // This scope closes the first library call and frame before RunWizard makes its own,
            // so the two never overlap. RunWizard also looks up the owner again, since the window
            // may have closed while the box was open.
            CLibraryCall call(window);
            CWizardCallFrame frame;
            if (!frame.Build())
                return 0;
            wxGenericMessageDialog box(nullptr, wxString::FromUTF8(siteFolder ? siteFolder : ""),
                                       "", wxOK);
            box.ShowModal();
        }
        return RunWizard(owner, instance, options);
    });
}

// Asks no question beforehand and names no account, unlike the close command of ProcessCommand.
int32_t SendraCloseAccount(SendraWindow owner, const char* siteFolder, SendraInstance instance) {
    return Guarded([&] {
        RunOptions options = Mode(SENDRA_MODE_CLOSE_ACCOUNT, siteFolder);
        options.changedOverrides = true;
        return RunWizard(owner, instance, options);
    });
}

int32_t SendraGetEditorInfo(SendraWindow owner, int32_t, int32_t) {
    return Guarded([&] {
        // Only the frame is asked about: it needs no window.
        wxWindow* window = LiveOwner(owner);
        CLibraryCall call(window);
        CWizardCallFrame frame;
        if (!frame.Build())
            return 0;
        // A live owner is remembered, but a missing one is no failure: the answer is 1 as soon as
        // the frame can be built.
        if (window)
            StoredOwner() = window;
        return 1;
    });
}

// Needs no frame and no user interface of its own, so it leaves the installed interface and the
// settings cache alone.
int32_t SendraIsValidMenu(int32_t, const char* accountName, int32_t kind, int32_t* result) {
    return Guarded([&] { return AnswerIsValidMenu(accountName, kind, result); });
}

// The caller passes no site folder, so kNoSiteFolderText stands in its place.
int32_t SendraOpenAccount(SendraWindow owner, SendraInstance instance, const char* serialText) {
    return Guarded([&] {
        return RunWizard(owner, instance,
                         Mode(SENDRA_MODE_OPEN_ACCOUNT, kNoSiteFolderText, serialText));
    });
}

int32_t SendraProcessCommand(SendraWindow owner, SendraInstance instance, int32_t command,
                             char* text1, char* text2, const char* text3, const char* text4,
                             int32_t number1, int32_t number2) {
    return Guarded([&] {
        return ProcessCommand(owner, instance, command, text1, text2, text3, text4, number1,
                              number2);
    });
}

int32_t SendraPublishSite(SendraWindow owner, const char* siteFolder, SendraInstance instance) {
    return Guarded([&] {
        return RunWizard(owner, instance, Mode(SENDRA_MODE_NEW_ACCOUNT_AND_PUBLISH, siteFolder));
    });
}

int32_t SendraPublishSite1(SendraWindow owner, const char* siteFolder, SendraInstance instance,
                           const char* serialText, int32_t kept) {
    return Guarded([&] {
        RunOptions options = Mode(SENDRA_MODE_CHOOSE_OPERATION, siteFolder, serialText);
        // Handed to the wizard's constructor as its extra value; the other exports leave it at 0.
        options.extraValue = kept;
        return RunWizard(owner, instance, options);
    });
}

int32_t SendraPublishWebSite(SendraWindow owner, const char* siteFolder, SendraInstance instance,
                             const char* serialText) {
    return Guarded([&] {
        return RunWizard(owner, instance,
                         Mode(SENDRA_MODE_NEW_ACCOUNT_AND_PUBLISH, siteFolder, serialText));
    });
}

int32_t SendraQueryInfo(SendraWindow owner, SendraQueryRecord* record, SendraInstance) {
    return Guarded([&] {
        CLibraryCall call(LiveOwner(owner));
        CWizardCallFrame frame;
        // The null test must come before the tag is read. A record with a different tag is not
        // touched and the answer is 0. The owner may be null here, because no wizard is shown.
        if (!frame.Build() || !record || record->tag != SENDRA_QUERY_RECORD_TAG)
            return 0;
        // A data model made for this call alone, with no site folder; it is destroyed before the
        // frame.
        CPellamData data(SENDRA_MODE_UPDATE_SITE, "", nullptr, nullptr);
        return AnswerQuery(data, record);
    });
}

int32_t SendraSetInfo(SendraWindow owner, SendraSetRecord* record, SendraInstance) {
    return Guarded([&] {
        CLibraryCall call(LiveOwner(owner));
        CWizardCallFrame frame;
        if (!frame.Build() || !record || record->tag != SENDRA_SET_RECORD_TAG)
            return 0;
        CPellamData data(SENDRA_MODE_UPDATE_SITE, "", nullptr, nullptr);
        ApplySetRecord(data, record);
        // The result is 0 whether or not the record was applied, so it tells the caller nothing
        // about the outcome.
        return 0;
    });
}

int32_t SendraTestSocket(void) {
    return 0;
}

int32_t SendraTrialPublish(SendraWindow owner, const char* siteFolder, SendraInstance instance,
                           const char* serialText) {
    return Guarded([&] {
        RunOptions options = Mode(SENDRA_MODE_TRIAL_SITE, siteFolder, serialText);
        options.trial = true;
        // Sets the root directory flag without asking the caller, just as the trial command of
        // ProcessCommand does.
        options.prepare = [](CAcctWizard& wizard) {
            wizard.m_rootDirectory = TRUE;
            return true;
        };
        return RunWizard(owner, instance, options);
    });
}

int32_t SendraTrialPublish1(void) {
    return 0;
}

int32_t SendraUpdateAccount(SendraWindow owner, const char* siteFolder, SendraInstance instance) {
    return Guarded([&] {
        RunOptions options = Mode(SENDRA_MODE_UPDATE_ACCOUNT, siteFolder);
        options.changedOverrides = true;
        // Marks an account as given but leaves its name empty, the same state AccountCommand
        // produces for a null name, except that m_callerAccount is not set here.
        options.prepare = [](CAcctWizard& wizard) {
            wizard.m_accountGiven = TRUE;
            wizard.m_accountName.Empty();
            return true;
        };
        return RunWizard(owner, instance, options);
    });
}

int32_t SendraUpdateSite(SendraWindow owner, const char* siteFolder, SendraInstance instance) {
    return Guarded([&] {
        RunOptions options = Mode(SENDRA_MODE_UPDATE_SITE, siteFolder);
        options.changedOverrides = true;
        // The root directory is fixed here, whereas SendraB2BUpdateSite takes it from its caller.
        options.prepare = [](CAcctWizard& wizard) {
            wizard.m_rootDirectory = TRUE;
            return true;
        };
        return RunWizard(owner, instance, options);
    });
}

} // extern "C"
