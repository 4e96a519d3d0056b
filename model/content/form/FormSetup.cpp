// The form kind in the kind table and the form services that the page model,
// page objects and groups call.
#include "model/content/form/Form.h"
#include "model/content/form/FormButton.h"
#include "model/content/form/FormHolder.h"
#include "model/core/RecordIO.h"
#include "model/geometry/GeometryKinds.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

namespace {

const CQELForm* AsForm(const CQELGeometry* geometry) {
    return dynamic_cast<const CQELForm*>(geometry);
}

} // namespace

// Plain forms, controls and form elements share this one kind; the form type tells them apart,
// both on loading and on copying.
GeometryKindEntry FormGeometryKind() {
    GeometryKindEntry entry;
    entry.kind = CQELGeometry::kKindForm;
    entry.traits = kGeometryTraitOwnRecord;
    entry.runtimeClass = RUNTIME_CLASS(CQELForm);
    // The stored form type chooses the class; the record fills it.
    entry.create = [](CArchive& archive, int) -> CQELGeometry* {
        // Takes the form type off the archive, so it has to stand directly before the record.
        return CQELForm::CreateForm(ReadInt(archive));
    };
    entry.subtype = [](const CQELGeometry& geometry) -> int32_t {
        const CQELForm* form = AsForm(&geometry);
        return form ? form->GetFormType() : CQELForm::kTypePlain;
    };
    entry.countUses = [](const CQELGeometry& geometry) {
        return CQELForm::IsFormElementInUse(&geometry);
    };
    entry.copy = [](const CQELGeometry& source, CQELObject*) -> CQELGeometry* {
        const CQELForm* form = AsForm(&source);
        if (!form)
            return nullptr;
        // The copy must be of the matching class: copied as a plain form, an element would lose
        // its action and handlers and would not enter the element table. Other types fall back to
        // the plain form.
        switch (form->GetFormType()) {
        case CQELForm::kTypeControl:
            return new CQELFormButton(form);
        case CQELForm::kTypeElement:
            return new CQELFormHolder(form);
        default:
            return new CQELForm(form);
        }
    };
    return entry;
}

void InstallFormContentHooks() {
    // The current set is fetched, one member changed and the whole put back, so hooks installed
    // elsewhere survive. The same holds for the group writers below.
    SceneContentHooks hooks = GetSceneContentHooks();
    hooks.writeFormCSS = CQELFormHolder::WriteCSS;
    InstallSceneContentHooks(hooks);

    GroupMemberWriters writers = GetGroupMemberWriters();
    writers.findFormHolder = [](int formId) -> CQELGeometry* {
        return CQELFormHolder::FindById(formId);
    };
    InstallGroupMemberWriters(writers);
}
