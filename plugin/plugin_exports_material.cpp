// The ZRMat_, ZRMatrix_ and ZRXmlElem_ functions.
#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "foundation/text_encoding.h"
#include "model/material.h"
#include "platform/debug_output.h"
#include "plugin/plugin_support.h"
#include "plugin/plugin_handles.h"
#include "plugin/zrplugin.h"

#include <tinyxml2.h>

#include <cstring>

namespace {

// Gives plug-ins access to materials, to transformation matrices and to XML elements. Material
// functions resolve the handle, read or write the field, and setters then raise the material's
// changed flag; setters of projection values rebuild the two projection matrices before that. The
// matrix and XML functions are each a single entry point that selects its operation by id and
// passes input and output through one caller-supplied block. A material can be deleted here only
// while the plug-in owns it.
#define ZR_MATERIAL(result)                               \
    MMaterial* m = ResolveMaterial(material, __func__);   \
    if (!m)                                               \
        return result

// Setters call this after they have written, so an early return for a null argument or an unknown
// id leaves the flag as it was.
void Changed(MMaterial* m)
{
    m->changed = true;
}

// Both matrices are derived from the same scale, angle and position. Whoever changes one of these
// has to call this, or the matrix and its inverse go on describing the old projection.
void RebuildProjection(MMaterial* m)
{
    m->projectionMatrix.SetTransform(m->projectionScale, m->projectionAngle, m->projectionPosition);
    m->projectionInverse.SetInverseTransform(m->projectionScale, m->projectionAngle, m->projectionPosition);
}

} // namespace

extern "C" {

void ZRMat_Delete(ZRMaterial material)
{
    // A null handle is accepted quietly, as with delete on a null pointer, and is not passed to
    // the resolver.
    if (!material)
        return;
    ZR_MATERIAL();
    if (!IsPluginOwnedMaterial(material)) {
        OutputDebugStringW(L"ZRMat_Delete() : The material belongs to a document.\r\n");
        return;
    }
    // The handle is struck off before the memory goes, so at no point does a registered handle
    // name a freed material.
    ForgetPluginMaterial(material);
    delete m;
}

void ZRMat_GetName(ZRMaterial material, char* buffer, int32_t size)
{
    ZR_MATERIAL();
    CopyPluginText(__func__, buffer, size, m->name);
}

void ZRMat_SetName(ZRMaterial material, const char* name)
{
    ZR_MATERIAL();
    if (!name)
        return;
    // A null name was turned away above, so the old name stays; an empty string does reach
    // SetName.
    m->SetName(name);
    Changed(m);
}

void ZRMat_GetColor(ZRMaterial material, float rgb[3])
{
    ZR_MATERIAL();
    if (rgb)
        std::memcpy(rgb, m->color, sizeof m->color);
}

void ZRMat_SetColor(ZRMaterial material, const float rgb[3])
{
    ZR_MATERIAL();
    if (!rgb)
        return;
    std::memcpy(m->color, rgb, sizeof m->color);
    Changed(m);
}

// Generates a getter and a setter for one float field. The public name and the field may differ:
// the Emission line makes ZRMat_GetEmission and ZRMat_SetEmission over the field emissive. The
// value is stored as given, and a getter whose handle fails returns 0.
#define ZR_MATERIAL_VALUE(Name, field)                         \
    float ZRMat_Get##Name(ZRMaterial material)                 \
    {                                                          \
        ZR_MATERIAL(0.0f);                                     \
        return m->field;                                       \
    }                                                          \
    void ZRMat_Set##Name(ZRMaterial material, float value)     \
    {                                                          \
        ZR_MATERIAL();                                         \
        m->field = value;                                      \
        Changed(m);                                            \
    }

ZR_MATERIAL_VALUE(Alpha, alpha)
ZR_MATERIAL_VALUE(Diffuse, diffuse)
ZR_MATERIAL_VALUE(Ambient, ambient)
ZR_MATERIAL_VALUE(Emission, emissive)
ZR_MATERIAL_VALUE(Specular, specular)
ZR_MATERIAL_VALUE(Power, power)

#define ZR_MATERIAL_MAP(Kind, field)                                              \
    void ZRMat_Get##Kind##Name(ZRMaterial material, char* buffer, int32_t size) \
    {                                                                             \
        ZR_MATERIAL();                                                            \
        CopyPluginText(__func__, buffer, size, WideToAnsi(m->field.c_str()).c_str()); \
    }                                                                             \
    void ZRMat_Set##Kind##Name(ZRMaterial material, const char* fileName)       \
    {                                                                             \
        ZR_MATERIAL();                                                            \
        if (!fileName)                                                            \
            return;                                                               \
        m->field = AnsiToWide(fileName);                                          \
        Changed(m);                                                               \
    }
ZR_MATERIAL_MAP(Texture, textureName)
ZR_MATERIAL_MAP(Alpha, alphaName)
ZR_MATERIAL_MAP(Bump, bumpName)

int32_t ZRMat_GetIntValue(ZRMaterial material, int32_t id)
{
    ZR_MATERIAL(0);
    // An unknown id also returns 0, so the debug line is the only thing that sets it apart from a
    // stored zero.
    switch (id) {
    case 259: return m->uid;
    case 769: return m->projectionType;
    default:
        OutputDebugStringW(L"ZRMat_GetIntValue() : Unknown type id.\r\n");
        return 0;
    }
}

void ZRMat_SetIntValue(ZRMaterial material, int32_t id, int32_t value)
{
    ZR_MATERIAL();
    // Of the two ids that can be read, only 769 can be written; 259, the unique id, is refused
    // like an unknown one.
    if (id != 769) {
        OutputDebugStringW(L"ZRMat_SetIntValue() : Unknown type id.\r\n");
        return;
    }
    m->projectionType = value;
    RebuildProjection(m);
    Changed(m);
}

void ZRMat_GetFloatArray(ZRMaterial material, int32_t id, float values[3])
{
    ZR_MATERIAL();
    if (!values)
        return;
    switch (id) {
    // Copies three floats from the start of the point, which relies on x, y and z lying next to
    // each other in MPoint.
    case 770: std::memcpy(values, &m->projectionPosition, 3 * sizeof(float)); return;
    case 771: std::memcpy(values, &m->projectionScale, 3 * sizeof(float)); return;
    case 772:
        values[0] = m->projectionAngle.head;
        values[1] = m->projectionAngle.pitch;
        values[2] = m->projectionAngle.bank;
        return;
    default:
        OutputDebugStringW(L"ZRMat_GetFloatArray() : Unknown type id.\r\n");
    }
}

void ZRMat_SetFloatArray(ZRMaterial material, int32_t id, const float values[3])
{
    ZR_MATERIAL();
    if (!values)
        return;
    const MPoint p{values[0], values[1], values[2]};
    // The cases only store the new value; matrices and flag follow once, after the switch. An
    // unknown id returns from inside it, so nothing is rebuilt or marked.
    switch (id) {
    case 770: m->projectionPosition = p; break;
    case 771: m->projectionScale = p; break;
    // Input angles are read as degrees, in the order head, pitch, bank.
    case 772: m->projectionAngle = ZRAngle(p.x, p.y, p.z, kAngleDegrees); break;
    default:
        OutputDebugStringW(L"ZRMat_SetFloatArray() : Unknown type id.\r\n");
        return;
    }
    RebuildProjection(m);
    Changed(m);
}

void ZRMatrix_FloatValue(float matrix[16], int32_t id, float* values)
{
    if (!matrix || !values)
        return;
    // Works on a copy. The reading ids return before the copy goes back, so the caller's matrix is
    // written only by 516 and 517.
    ZRMatrix m;
    std::memcpy(m.m, matrix, sizeof m.m);
    auto put = [values](const MPoint& p) {
        values[0] = p.x;
        values[1] = p.y;
        values[2] = p.z;
    };
    // Scaling, rotation, translation: the input of 516 and 517 only.
    auto scale = [values] { return MPoint{values[0], values[1], values[2]}; };
    // Kept as lambdas so that the later slots are read only when 516 or 517 asks for them. For 257
    // to 259 the caller's array needs just three floats, for the other two it needs nine.
    auto angle = [values] { return ZRAngle(values[3], values[4], values[5], kAngleDegrees); };
    auto move = [values] { return MPoint{values[6], values[7], values[8]}; };
    switch (id) {
    case 257: put(m.GetScaling()); return;
    case 258: {
        const ZRAngle a = m.GetRotation();
        put({a.head, a.pitch, a.bank});
        return;
    }
    case 259: put(m.GetTranslation()); return;
    case 516: m.SetTransform(scale(), angle(), move()); break;
    case 517: m.SetInverseTransform(scale(), angle(), move()); break;
    default:
        OutputDebugStringW(L"ZRMatrix_FloatValue() : Unknown type id.\r\n");
        return;
    }
    std::memcpy(matrix, m.m, sizeof m.m);
}

// The three integer fields of value change meaning with the id: a text pointer, an element handle
// or the address of a result. Inputs are cast back to what the id expects, so a field filled for
// one id must not be reused for another.
void ZRXmlElem_Value(ZRXmlElement element, int32_t id, ZRXmlValue* value)
{
    if (!element) {
        OutputDebugStringW(L"ZRXmlElem_Value() : element is null.\r\n");
        return;
    }
    tinyxml2::XMLElement* e = ResolveXmlElement(element, __func__);
    if (!e)
        return;
    if (!value) {
        OutputDebugStringW(L"ZRXmlElem_Value() : value is null.\r\n");
        return;
    }
    auto text = [](intptr_t field) { return reinterpret_cast<const char*>(field); };
    auto handle = [](tinyxml2::XMLElement* found) { return reinterpret_cast<intptr_t>(MakeXmlElementHandle(found)); };
    switch (id) {
    case 257:
        // The new element is appended behind the existing children. A null name creates nothing
        // and returns a zero handle.
        value->second = text(value->first) ? handle(e->InsertNewChildElement(text(value->first))) : 0;
        return;
    case 258: {
        auto* result = reinterpret_cast<int32_t*>(value->second);
        tinyxml2::XMLElement* child =
            ResolveXmlElement(reinterpret_cast<ZRXmlElement>(value->first), __func__);
        // Only a direct child of e may be deleted; a deeper descendant or an element from
        // elsewhere is left alone and reported as 0.
        const bool isChild = child && child->Parent() == e;
        if (isChild) {
            // The handle has to be dropped while the element still exists, because DeleteChild
            // destroys it.
            ForgetXmlElement(child);
            e->DeleteChild(child);
        }
        if (result)
            *result = isChild ? 1 : 0;
        return;
    }
    case 513:
        // A null name is valid here: tinyxml2 then returns the first child element whatever it is
        // called.
        value->second = handle(e->FirstChildElement(text(value->first)));
        return;
    case 514: {
        // One step of a walk: the plug-in passes the previous child in second and finds the next
        // match in third. A child that does not belong to e ends the walk with 0.
        tinyxml2::XMLElement* child =
            value->second ? ResolveXmlElement(reinterpret_cast<ZRXmlElement>(value->second), __func__) : nullptr;
        value->third = child && child->Parent() == e ? handle(child->NextSiblingElement(text(value->first))) : 0;
        return;
    }
    case 515:
        // The parent of the root element is the XML document, which is not an element, so
        // ToElement gives null for it.
        value->first = handle(e->Parent() ? e->Parent()->ToElement() : nullptr);
        return;
    case 769:
        // The pointer leads into tinyxml2's own storage, so the plug-in must copy the text if it
        // wants to keep it beyond the element's life.
        value->first = reinterpret_cast<intptr_t>(e->Name());
        return;
    case 770: {
        // Looks at the first child only. An element that starts with a child element gives 0 even
        // when text comes after it.
        const tinyxml2::XMLNode* first = e->FirstChild();
        value->first = first && first->ToText() ? reinterpret_cast<intptr_t>(first->Value()) : 0;
        return;
    }
    case 771:
        value->second = text(value->first) ? reinterpret_cast<intptr_t>(e->Attribute(text(value->first))) : 0;
        return;
    case 1026:
        // Text nodes have to come from the element's own document. The text is appended, not
        // replaced: on an empty element, setting "a" and then "b" leaves two nodes, and id 770
        // reads "a".
        if (text(value->first))
            e->InsertEndChild(e->GetDocument()->NewText(text(value->first)));
        return;
    case 1027:
        // An attribute of the same name is overwritten, otherwise a new one is added. Both strings
        // are needed.
        if (text(value->first) && text(value->second))
            e->SetAttribute(text(value->first), text(value->second));
        return;
    default:
        OutputDebugStringW(L"ZRXmlElem_Value() : Unknown type id.\r\n");
    }
}

} // extern "C"
