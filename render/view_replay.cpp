/*
 * Decides when an object's earlier drawing can stand for a new one. Update turns the frame's
 * materials, maps and settings into a byte string and compares it with the one kept from the last
 * change; a difference raises the generation. An object key combines the object's own fields with
 * a frame number handed in as frameInputs, so passing the generation there makes keys differ after
 * a shared input changes. A separate test tells whether edges or points depend on the view
 * direction as well.
 */
#include "render/view_replay.h"

#include <cstring>

#include "image/dib_stream.h"
#include "model/document.h"
#include "model/mapping.h"
#include "model/material.h"
#include "model/object.h"
#include "render/draw_flags.h"
#include "render/view_contract.h"
#include "settings/settings_record.h"

namespace {

// What the passes read of a material, the UV projection included.
void AddMaterial(ViewReplayBytes& b, const MMaterial* m)
{
    // The address goes in before the contents, so replacing a material by an equal one still
    // counts as a change, and a null entry leaves its own mark.
    b.Add(m);
    if (!m)
        return;
    b.Add(m->state);
    b.Add(m->shader);
    b.Add(m->textureMapping);
    b.Add(m->alphaMapping);
    b.Add(m->projectionType);
    b.Add(m->projectionPosition);
    b.Add(m->projectionScale);
    b.Add(m->projectionAngle);
    b.Add(m->uvOffset);
    b.Add(m->uvScale);
    b.Add(m->projectionMatrix);
    b.Add(m->uvTransform);
    b.Add(m->color);
    b.Add(m->alpha);
    b.Add(m->diffuse);
    b.Add(m->ambient);
    b.Add(m->emissive);
    b.Add(m->specular);
    b.Add(m->power);
}

void AddMapping(ViewReplayBytes& b, MMapping* mapping, const ViewReplayInputs::DeviceTexture& texture)
{
    b.Add(mapping);
    if (!mapping)
        return;
    const DibStream* dib = mapping->dib;
    b.Add(dib);
    // The pixels themselves are not compared. New pixels show up here when the image address, its
    // format or size, or the device texture changes too.
    if (dib) {
        b.Add(dib->HasBits());
        b.Add(dib->GetBitCount());
        b.Add(dib->GetWidth());
        b.Add(dib->GetHeight());
    }
    b.Add(texture(mapping));
}

} // namespace

uint64_t ViewReplayInputs::Update(MDocument* doc, const DeviceTexture& texture, const Settings& settings)
{
    std::vector<uint8_t> bytes;
    ViewReplayBytes b(bytes);
    // Each list is preceded by its count, so moving an entry from one list to the next cannot
    // produce the same bytes.
    b.Add(doc->materialCount);
    for (int i = 0; i < doc->materialCount; ++i)
        AddMaterial(b, doc->materials[i]);
    b.Add(doc->tempMaterials.GetCount());
    for (int i = 0; i < doc->tempMaterials.GetCount(); ++i)
        AddMaterial(b, doc->tempMaterials[i]);
    AddMaterial(b, GetDefaultMaterial());
    b.Add(doc->mappings.GetCount());
    for (int i = 0; i < doc->mappings.GetCount(); ++i)
        AddMapping(b, doc->mappings[i], texture);
    b.Add(gIniInfo.ColorObject);
    b.Add(gIniInfo.ColorSelect);
    b.Add(gIniInfo.ColorUnactive);
    b.Add(gIniInfo.PointSize);
    b.Add(gIniInfo.BackLineOpacity);
    b.Add(gIniInfo.FaceLineSelect);
    settings(b);
    // The test for 0 makes the first call return 1 whatever the bytes are, so 0 means that Update
    // has not run yet.
    if (bytes != bytes_ || generation_ == 0) {
        bytes_.swap(bytes);
        ++generation_;
    }
    return generation_;
}

ViewReplayObjectKey ViewReplayObjectKey::Of(const MObject* o, int index, int flags, int currentObject,
                                            uint64_t frameInputs)
{
    ViewReplayObjectKey k;
    // No vertex or face data is held in the key; an edit to them is noticed through changeCount.
    k.changeCount = o->changeCount;
    k.frameInputs = frameInputs;
    k.flags = flags;
    k.objectIndex = index;
    k.currentObject = currentObject;
    k.currentView = o->currentView;
    k.visible = o->visible;
    k.shading = o->shading;
    k.patchType = o->patchType;
    k.patchSegment = o->patchSegment;
    k.mirrorType = o->mirrorType;
    k.mirrorAxis = o->mirrorAxis;
    k.latheType = o->latheType;
    k.latheAxis = o->latheAxis;
    k.latheSegment = o->latheSegment;
    k.renderFlagsOn = o->renderFlagsOn;
    k.renderFlagsOff = o->renderFlagsOff;
    k.colorValid = o->colorValid;
    k.selectColorValid = o->selectColorValid;
    std::memcpy(k.color, o->color, sizeof k.color);
    std::memcpy(k.selectColor, o->selectColor, sizeof k.selectColor);
    k.smoothAngle = o->smoothAngle;
    k.mirrorDistance = o->mirrorDistance;
    return k;
}

bool ViewReplayWireSeesView(const MObject* object, int flags)
{
    // Forced and suppressed bits are applied first, so the tests below see the flags the object is
    // really drawn with.
    const int f = ObjectDrawFlags(object, flags);
    // Edges without faces and without kDrawFrontOnly set this, and so depend on the view. With
    // kDrawFace but neither kDrawOverwriteFace nor kDrawFrontOnly it is false, and so is the
    // result.
    const bool back = (!(f & kDrawFace) || (f & kDrawOverwriteFace)) && !(f & kDrawFrontOnly);
    const bool edgesFront = (f & kDrawEdge) && (object->visible & 0x02) && ((f & kDrawFrontOnly) || back);
    const bool pointsFront = (f & kDrawVertex) && (object->visible & 0x01) && (f & kDrawFrontOnly);
    return edgesFront || pointsFront;
}
