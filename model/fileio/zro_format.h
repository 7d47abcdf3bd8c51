#pragma once
// The constants that the native document writer and reader share: the
// writer's flags, the reader's chunk mask, its fault codes and the keyword
// tables whose order gives a number.

// Writer flags.
constexpr int kZroWriteScene = 0x01;
constexpr int kZroWriteMaterial = 0x02;
constexpr int kZroWriteObject = 0x04;
constexpr int kZroWriteBlob = 0x08;
constexpr int kZroWriteBackImage = 0x10;
// Object, vertex, face and material uids.
constexpr int kZroWriteIdentifiers = 0x40;
// The form an older version reads: no bank, perspective zoom, lights, object
// and material uids or projection items.
constexpr int kZroCompatible = 0x80;
constexpr int kZroDocumentFlags = 0x1F;
constexpr int kZroCompatibleDocumentFlags = 0x9F;
constexpr int kZroMaterialFileFlags = kZroWriteMaterial;

// Reader chunk mask.
constexpr int kZroChunkScene = 1;
constexpr int kZroChunkMaterial = 2;
constexpr int kZroChunkObject = 4;
constexpr int kZroChunkBlob = 8;
constexpr int kZroChunkBackImage = 16;
constexpr int kZroAllChunks = 31;

// Why a load failed. The parse faults are those the reader raises; a file
// that cannot be opened is the loader's own status.
enum ZroError {
    kZroOk = 0,
    // A block line without its "{", a face line or byte block out of shape.
    kZroBadStructure = -1,
    // The file ends inside a chunk, a block or a byte block.
    kZroUnexpectedEnd = -2,
    kZroBadFirstHeader = -3,
    kZroBadSecondHeader = -4,
    // Memory is short, or a face names a vertex the object lacks.
    kZroCannotAdd = -5,
    kZroCannotOpen = -6,
    // A vertex or face block counts more entries than the rest of the file
    // can hold.
    kZroBadCount = -7,
};

// ZROFormat: how vertex positions are stored.
constexpr int kZroTextVertices = 0;
constexpr int kZroBinaryVertices = 1;

// The shape keywords of the Blob chunk, by shape type 1 to 9.
constexpr const char* kZroBlobShapeNames[9] = {
    "sphere", "cylinder", "box", "torus", "cone", "pyramid", "tube", "roundcube", "roundcylinder",
};
constexpr int kZroTorusType = 4;
constexpr int kZroTubeType = 7;

// The view keywords of the BackImage chunk, by view 0 to 3.
constexpr const char* kZroViewNames[4] = {"pers", "top", "front", "left"};

// A mirror distance from this value on means no limit and is not written.
constexpr float kZroNoMirrorLimit = 3.4e34f;
// The thinnest ring cross-section a file gives a torus or a tube: the field
// divides by it, and the property dialog shows no finer step.
constexpr float kZroMinRingWeight = 0.001f;
