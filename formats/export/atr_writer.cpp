// WriteATRFile: the document's materials as a DoGA attribute file, one
// "atr" block each, as ReadATRFile reads them back.
#include "formats/export/doga_names.h"
#include "formats/export/export_entries.h"
#include "formats/export/export_support.h"
#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/material.h"

bool WriteATRFile(const wchar_t* path, MDocument* document)
{
    bool any = false;
    for (int i = 0; i < document->materialCount && !any; ++i)
        any = document->isValidMaterial(i);
    // A document with no valid material counts as success, and returning before Open means no file
    // is created for it.
    if (!any)
        return true;
    MExportFile file;
    if (!file.Open(path))
        return false;
    MTextOutput& out = file.Out();
    auto value = [&](const char* head, float v) { out.Text(head).Fixed(v, 2).Text(" )").EndLine(); };
    for (int i = 0; i < document->materialCount; ++i) {
        // The check has to come before the dereference below. Skipped slots leave no block behind,
        // so a block's position in the file can differ from its material index.
        if (!document->isValidMaterial(i))
            continue;
        const MMaterial& m = *document->materials[i];
        out.Text("atr ");
        AppendDogaName(out, m.name);
        out.Text(" {").EndLine();
        out.Text("\tcol ( rgb (");
        for (float c : m.color)
            out.Char(' ').Fixed(c, 2);
        out.Text(" ) )").EndLine();
        // The format stores transparency, so opacity is inverted: an alpha of 0.75 is written as
        // 0.25.
        value("\ttra ( ", 1.0f - m.alpha);
        value("\tamb ( ", m.emissive);
        value("\tdif ( ", m.diffuse);
        // Power is scaled to a hundredth, so 20 is written as 0.20, between the specular strength
        // and a fixed 0.00.
        out.Text("\tspc ( ").Fixed(m.specular, 2).Char(' ').Fixed(m.power * 0.01f, 2).Text(" 0.00 )").EndLine();
        if (!m.textureName.empty()) {
            out.Text("\tcolormap ( ");
            const std::string name = WideToAnsi(m.textureName.c_str());
            // The quoting test looks at the wide name, while the bytes written are the converted
            // ones.
            if (NeedsQuoting(m.textureName.c_str()))
                out.Quoted(name.c_str());
            else
                out.Text(name);
            out.Text(" )").EndLine();
            out.Text("\tmapsize ( 0 0 255 255 )").EndLine();
        }
        out.Text("}").EndLine();
        file.Spill();
    }
    return file.Commit();
}
