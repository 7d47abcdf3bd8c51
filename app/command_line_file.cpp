#include "app/command_line_file.h"

#include <filesystem>
#include <system_error>

#include "model/document.h"
#include "model/fileio/document_reader.h"
#include "model/fileio/zro_format.h"
#include "platform/ui_services.h"
#include "settings/language.h"

std::wstring CommandLineDocumentPath(const std::vector<std::wstring>& arguments)
{
    if (arguments.size() < 2 || arguments[1].empty())
        return {};
    std::error_code error;
    return std::filesystem::exists(arguments[1], error) ? arguments[1] : std::wstring();
}

std::unique_ptr<MDocument> OpenCommandLineDocument(const std::wstring& path)
{
    std::unique_ptr<MDocument> document(LoadDocumentFile(path, kZroAllChunks, nullptr));
    if (!document) {
        ShowMessageBox(GetLangText("LoadFileErr", L"ファイルの読み込みに失敗しました"),
                       GetLangText("ReadErr", L"読み込みエラー"), MBoxIcon::Warning);
        return nullptr;
    }
    document->setFileName(path);
    if (document->countObject() > 0)
        document->setCurrentObjectIndex(0);
    if (document->materialCount > 0)
        document->setCurrentMaterialIndex(0);
    document->ResetUndo();
    document->editCount = 0;
    return document;
}
