/*
 * Normalises the document in place, writes it as a native file, and makes a backup only after the
 * write has succeeded.
 */
#include "app/document_save.h"

#include "model/document.h"
#include "model/fileio/backup.h"
#include "model/fileio/document_writer.h"
#include "model/fileio/zro_format.h"
#include "settings/settings_record.h"

void PrepareDocumentForSave(MDocument& document)
{
    document.Compact(true);
    document.UpdateCurrentUndo(false);
    document.setCurrentView(0);
    document.applyMaterialProjection();
}

bool WriteNativeDocument(MDocument& document, const std::wstring& path, bool allowBackup, bool compatible,
                         const std::wstring& includeXml)
{
    PrepareDocumentForSave(document);
    const int flags = compatible ? kZroCompatibleDocumentFlags : kZroDocumentFlags;
    // The preparation has already changed the document in memory at this point, so a failed write
    // still leaves it compacted and on view 0.
    if (!SaveDocumentFile(path, &document, flags, includeXml.empty() ? nullptr : &includeXml))
        return false;
    if (gIniInfo.AutoBackup && (!gIniInfo.ManualFileNumber || allowBackup) && !compatible)
        BackupDocumentFile(path, gIniInfo.BackupDir);
    return true;
}
