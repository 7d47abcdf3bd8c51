#include "ui/gui/font_stand_ins.h"

#include <cwctype>

#include <QFont>
#include <QHash>
#include <QFontDatabase>
#include <QFontInfo>

namespace {

// Japanese glyphs in Japanese forms, whatever the locale prefers.
const QString kJapaneseFace = QStringLiteral("Noto Sans CJK JP");

struct StandIn {
    const wchar_t* windowsFace;  // compared without case and spaces
    const char* face;
};

// Liberation Sans has Arial's widths, which Tahoma and the Windows UI faces
// come close to; DejaVu Sans is as wide as Verdana.
const StandIn kStandIns[] = {
    {L"Tahoma", "Liberation Sans"},
    {L"MS Sans Serif", "Liberation Sans"},
    {L"Microsoft Sans Serif", "Liberation Sans"},
    {L"Segoe UI", "Liberation Sans"},
    {L"Verdana", "DejaVu Sans"},
    {L"MS UI Gothic", "Noto Sans CJK JP"},
    {L"MS PGothic", "Noto Sans CJK JP"},
    {L"\uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af", "Noto Sans CJK JP"},  // ＭＳ Ｐゴシック
    {L"Meiryo", "Noto Sans CJK JP"},
    {L"Meiryo UI", "Noto Sans CJK JP"},
    {L"\u30e1\u30a4\u30ea\u30aa", "Noto Sans CJK JP"},  // メイリオ
    {L"MS Gothic", "Noto Sans Mono CJK JP"},
    {L"\uff2d\uff33 \u30b4\u30b7\u30c3\u30af", "Noto Sans Mono CJK JP"},  // ＭＳ ゴシック
    {L"MS Mincho", "Noto Serif CJK JP"},
    {L"MS PMincho", "Noto Serif CJK JP"},
    {L"\uff2d\uff33 \u660e\u671d", "Noto Serif CJK JP"},  // ＭＳ 明朝
    {L"\uff2d\uff33 \uff30\u660e\u671d", "Noto Serif CJK JP"},  // ＭＳ Ｐ明朝
};

// Windows matches face names without case; "MS P Gothic" is also written.
bool SameFace(const wchar_t* windowsFace, const std::wstring& name)
{
    auto a = windowsFace;
    auto b = name.begin();
    for (;;) {
        while (*a == L' ')
            ++a;
        while (b != name.end() && *b == L' ')
            ++b;
        if (!*a || b == name.end())
            return !*a && b == name.end();
        if (std::towlower(*a) != std::towlower(*b))
            return false;
        ++a;
        ++b;
    }
}

// Fonts are made on every paint; the font list is asked once per name.
bool IsInstalled(const QString& name)
{
    static thread_local QHash<QString, bool> known;
    auto found = known.find(name);
    if (found == known.end())
        found = known.insert(name, QFontDatabase::families().contains(name, Qt::CaseInsensitive));
    return *found;
}

const StandIn* StandInFor(const std::wstring& name)
{
    for (const StandIn& standIn : kStandIns)
        if (SameFace(standIn.windowsFace, name))
            return &standIn;
    return nullptr;
}

} // namespace

QStringList FontFamiliesFor(const std::wstring& name)
{
    QStringList families{QString::fromStdWString(name)};
    const StandIn* standIn = StandInFor(name);
    if (standIn)
        families << QString::fromLatin1(standIn->face);
    if ((standIn || IsInstalled(families.front())) && !families.contains(kJapaneseFace))
        families << kJapaneseFace;
    return families;
}

std::wstring InstalledFontName(const std::wstring& name)
{
    const QString wanted = QString::fromStdWString(name);
    if (QFontDatabase::families().contains(wanted, Qt::CaseSensitive))
        return name;
    if (const StandIn* standIn = StandInFor(name))
        return QFontInfo(QFont(QString::fromLatin1(standIn->face))).family().toStdWString();
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family().toStdWString();
}
