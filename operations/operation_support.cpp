#include "operations/operation_support.h"

#include <new>

#include "model/document.h"
#include "model/document_selection.h"
#include "model/object.h"
#include "settings/language.h"
#include "tools/edit_callback_info.h"
#include "tools/edit_option.h"

int EditableFilter(const EditOption* option)
{
    return kIterateVisible | kIterateUnlocked | (option && option->currentObjectOnly ? kIterateCurrent : 0);
}

bool SelectedVertexMarks(const MDocument* doc, int index, int flags, std::vector<unsigned char>& marks)
{
    const MObject* object = doc->getObject(index);
    if (!object)
        return false;
    try {
        marks.assign(size_t(object->vertexSlots), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!marks.empty())
        doc->getSelectVertexArray(index, marks.data(), int(marks.size()), flags);
    return true;
}

bool MarkSelectedCorners(const MDocument* doc, int index, int faceCount, std::vector<int>& image)
{
    const MObject* object = doc->getObject(index);
    try {
        image.assign(size_t(object->vertexSlots), -1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int f = 0; f < faceCount; ++f) {
        const MFace& face = object->faces[f];
        if (face.numVertex != 0 && doc->isSelectFace({index, f}))
            for (int c = 0; c < face.numVertex; ++c)
                image[size_t(face.index[c])] = kMarkedCorner;
    }
    return true;
}

void CopyVertexMarks(const MVertex& from, MVertex& to)
{
    to.weight = from.weight;
    to.hidden = from.hidden;
    to.fixed = from.fixed;
}

MObject* UnlockedCurrentObject(MDocument* doc, EditCallbackInfo* info)
{
    MObject* object = doc->getCurrentObject();
    if (!object) {
        info->errorFlags |= EditCallbackInfo::kErrorNoObject;
        return nullptr;
    }
    if (object->lock) {
        info->errorFlags |= EditCallbackInfo::kErrorLocked;
        return nullptr;
    }
    return object;
}

void ShowOperationBox(const char* captionKey, const wchar_t* captionDefault, const char* textKey,
                      const wchar_t* textDefault, MBoxIcon icon)
{
    ShowMessageBox(GetLangText(textKey, textDefault), GetLangText(captionKey, captionDefault), icon);
}

void ShowOperationMemoryBox()
{
    ShowMessageBox(GetLangText("MemoryErr", L"メモリが不足しています。"), L"Zorvane", MBoxIcon::Warning);
}
