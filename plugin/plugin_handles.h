#pragma once
// The tokens that plug-ins hold in place of the program's pointers. Each
// token names a slot of one table with the generation the slot had when the
// token was made; every call resolves it again, so a token whose document,
// object, material or XML element is gone, or a value a plug-in made up,
// resolves to null and never reaches freed memory.
//
// Objects and materials of a document are kept as (document, uid) with the
// slot where they were last found, so a lookup costs one comparison until
// the list is reordered. Objects and materials made for a plug-in and not
// yet added to a document are the plug-in's: their tokens hold the pointer.
#include "plugin/zrplugin.h"

class MDocument;
class MMaterial;
class MObject;
class MScene;
namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

// Null for null.
ZRDocument MakeDocumentHandle(MDocument* document);
ZRObject MakeObjectHandle(MObject* object);
// slotHint: where the material is expected in its document's list.
ZRMaterial MakeMaterialHandle(MMaterial* material, int slotHint = -1);
// A temporary material of the document (message 201) with its material
// index -2-k.
ZRMaterial MakeTemporaryMaterialHandle(MDocument* document, MMaterial* material, int index);
ZRScene MakeSceneHandle(MScene* scene);
// The element's tree must be forgotten (ForgetXmlDocument) before it is
// freed.
ZRXmlElement MakeXmlElementHandle(tinyxml2::XMLElement* element);

// Null, with the debug line "<function>() : Invalid ... handle." for a null,
// stale or forged token.
MDocument* ResolveDocument(ZRDocument handle, const char* function);
MObject* ResolveObject(ZRObject handle, const char* function);
MMaterial* ResolveMaterial(ZRMaterial handle, const char* function);
MScene* ResolveScene(ZRScene handle, const char* function);
tinyxml2::XMLElement* ResolveXmlElement(ZRXmlElement handle, const char* function);

// Whether a resolved object or material is still the plug-in's own.
bool IsPluginOwnedObject(ZRObject handle);
bool IsPluginOwnedMaterial(ZRMaterial handle);
// A plug-in-owned object or material was deleted or taken over by a
// document: its token dies, or follows it into the document.
void ForgetPluginObject(ZRObject handle);
void ForgetPluginMaterial(ZRMaterial handle);
void AdoptPluginObject(ZRObject handle);
void AdoptPluginMaterial(ZRMaterial handle);
// The tokens of an element and of everything below it die.
void ForgetXmlElement(tinyxml2::XMLElement* element);
void ForgetXmlDocument(tinyxml2::XMLDocument* document);
