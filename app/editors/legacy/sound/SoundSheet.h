// The sound editor without its window: which sound the sheet edits (the
// object's, or the last one of the project), the working copy (sound
// registry element 0) that the Settings page changes, the name the user
// typed, choosing, creating and deleting sounds, the Selection page's two
// lists, the Settings page's values, and the page the sheet opens on.
#pragma once

#include "app/editors/legacy/Exchange.h"
#include "app/editors/legacy/TabMemory.h"
#include "app/editors/legacy/WorkingCopy.h"
#include "platform/base/CString.h"

#include <vector>

class CQELDoc;
class CQELObject;
class CQELSound;

// The Selection page's controls.
inline constexpr int kIdSoundList = 1450;
inline constexpr int kIdSoundCreate = 1639;
inline constexpr int kIdSoundDelete = 1640;
inline constexpr int kIdSoundObjects = 1641;
// The Settings page's controls.
inline constexpr int kIdSoundPath = 1634;
inline constexpr int kIdSoundChoose = 1637;
inline constexpr int kIdSoundSlider = 1635;
inline constexpr int kIdSoundPlays = 1636;
inline constexpr int kIdSoundContinuous = 1638;

inline constexpr const char* kSoundTitlePrefix = "Sound Editor - ";
inline constexpr const char* kNoObjectSoundQuestion =
    "There is no Sound associated with this Object.\n\nWould you like to create a new Sound "
    "component?";
inline constexpr const char* kNoCurrentSoundQuestion =
    "There is no current Sound component.\n\nWould you like to create a new Sound component?";
inline constexpr const char* kCreateSoundQuestion = "Create a new Sound?";
inline constexpr const char* kNoSoundToDeleteMessage = "No more Sounds to delete.";
inline constexpr const char* kLastSoundQuestion =
    "This is your last Sound component\n\nDelete and Exit?";
inline constexpr const char* kDeleteSoundQuestion = "Delete the current Sound?";
inline constexpr const char* kAudioFileFailedMessage = "Could not open audio file";

// What the core asks of the sheet's window.
class CSoundSheetWindow {
public:
    virtual ~CSoundSheetWindow() = default;
    virtual void SetSheetTitle(const char* title) = 0;
    // The Selection page fills its lists again from the core.
    virtual void RefillSelectionPage() = 0;
};

struct SoundSelectionLists {
    std::vector<CString> sounds;  // entry i is registry index i + 1
    std::vector<CString> objects; // sorted
    CString name;                 // the name field
    int chosen = -1;              // the entry whose name is the name field's
};

struct SoundSettingsValues {
    CString path;
    int32_t plays = 0;
    int continuous = 0;
    int slider = 0;
};

class CSoundSheet {
public:
    static constexpr int kSelectionPage = 0;
    static constexpr int kSettingsPage = 1;
    static constexpr int kPageCount = 2;
    static constexpr int kTypedNameLength = 9;
    static constexpr int kPlaysLow = -1;
    static constexpr int kPlaysHigh = 100;
    static constexpr int kContinuousPlays = -1;
    static constexpr TabMemoryRule kTabRule{kSettingSoundDlgTab, TabWrittenOn::kOkAndCancel};

    // `object` may be null (the document's current object is taken);
    // `startPage` < 0 opens the page used last.
    CSoundSheet(CQELObject* object, int startPage);

    // The sheet's initialisation: the page to show, or -1 when it ends
    // with Cancel at once.
    int Open(CQELDoc* document, CSoundSheetWindow* window);

    void LoadSound();
    // The working copy into the current sound, and the typed name unless
    // another sound has it.
    void CommitSound();
    void CreateSound();
    // True when the sheet is to end with Cancel.
    bool DeleteSound();
    void RememberTab(int activePage, SheetClosing closing) const;

    // ---- Selection ----------------------------------------------------
    SoundSelectionLists Lists() const;
    void ChooseEntry(int entry);
    // The name field's text, cut to its length; the text to show.
    CString TypeName(const char* text);

    // ---- Settings -----------------------------------------------------
    const SoundSettingsValues& Settings() const { return m_settings; }
    void ActivateSettings();
    void ChooseFile();
    void SetContinuous(bool on);
    void MoveSlider(int position);
    void TypePlays(const char* text);
    void CheckSettings(CDataExchange& exchange) const;

    CQELDoc* Document() const { return m_document; }
    CQELObject* Object() const { return m_object; }
    CQELSound* Working() const { return m_working; }
    CQELSound* Current() const { return m_current; }
    const CHeldName& Name() const { return m_name; }
    int StartPage() const { return m_startPage; }

private:
    void SetSliderFromPlays();
    void MarkModified();

    CQELDoc* m_document = nullptr;
    CSoundSheetWindow* m_window = nullptr;
    CQELObject* m_object;
    CQELSound* m_working = nullptr;
    CQELSound* m_current = nullptr;
    CHeldName m_name;
    int m_startPage;
    SoundSettingsValues m_settings;
};
