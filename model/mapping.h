#pragma once
// MMapping: a texture, alpha or bump image that the document loads for its
// materials and shares among them by reference count, with the device
// textures the view renderers made of it. The model knows no renderer: a
// device entry names its owner only by pointer, and its release goes to the
// function the renderer of its apiKind registered.
#include <cstdint>
#include <string>
#include <vector>

class D3D9BoxDevice;
class DibStream;
class GLLib;
class IDirect3DTexture9;

class MMapping {
public:
    // One device texture: the key is the owning device (a GL library or a
    // Direct3D paint box), the handle an OpenGL name or a texture pointer.
    struct TextureHandleObject {
        int32_t apiKind = 0;
        void* ownerDevice = nullptr;
        uintptr_t textureHandle = 0;
    };
    static constexpr int kApiOpenGL = 2;
    static constexpr int kApiDirect3D9 = 6;
    // Frees the texture of an entry of the registered apiKind; entries of a
    // kind without one are only dropped.
    using DeviceTextureRelease = void (*)(TextureHandleObject& entry);
    static void RegisterDeviceTextureRelease(int apiKind, DeviceTextureRelease release);

    // Empty: one reference, no file, no image, sizes 0.
    MMapping() = default;
    // Takes the image over (its reference becomes the map's) with its size
    // and bit count; null gives sizes 0.
    explicit MMapping(DibStream* image);
    MMapping(const MMapping&) = delete;
    MMapping& operator=(const MMapping&) = delete;
    // Releases the device textures, then the image.
    virtual ~MMapping();

    // The image to the depth the kind is drawn at: 32 bits for a texture,
    // 8 grey levels for alpha and bump maps.
    virtual bool ConvertImage() = 0;
    // 1 texture, 2 alpha map, 3 bump map.
    virtual int GetKind() const = 0;
    // Reads the image file by its extension (bmp, ppm, tga, png, jpg, jpeg,
    // iff, else the image plug-ins) and converts it for the kind. A missing
    // file of an extension with its own reader gives a white 256 x 256
    // placeholder and true. Any other failure reports the path (and the
    // reader's error name) to the debug log, leaves no image and no path,
    // and returns false.
    virtual bool Load(const wchar_t* path);
    // Writes the image back to fileName by its extension; false, with the
    // file and the map as they were, when the writer fails or the extension
    // has none. A 24-bit file keeps 24 bits; an 8-bit map is never written
    // over a file that held colour.
    virtual bool Save();

    // The new count.
    int AddRef();
    // The count left; the last reference deletes the map.
    int Release();
    // Releases the held image and takes image over without a reference.
    void SetDib(DibStream* image);
    void ReleaseDib();
    // The file the map was loaded from exists with another time stamp than
    // at the load; a file that is gone is not taken for a change.
    bool IsFileModified() const;
    // The file exists and the user may not write it.
    bool IsReadOnly() const;

    TextureHandleObject* FindDeviceTexture(const void* device);
    bool HasDeviceTexture(const void* device) const;
    // The device's entry, appended without a texture when it has none yet;
    // null while the map holds no image.
    TextureHandleObject* AddDeviceTexture(int apiKind, void* device);
    // Frees the device's texture and removes its entry, the later ones
    // keeping their order; false without an entry.
    bool ReleaseDeviceTexture(const void* device);
    void ReleaseDeviceTextures();

    // The OpenGL textures, defined with the OpenGL renderer (which links
    // them; the model itself never calls them). SetGLTexture adds lib's
    // entry without a name; false without an image or a context.
    bool SetGLTexture(GLLib* lib);
    // lib's texture name, made and uploaded on first use, bound to
    // GL_TEXTURE_2D; 0 (bound too) when none can be had.
    uint32_t GetGLTexture(GLLib* lib);
    // The texels of a colour and an alpha image uploaded into the bound
    // texture, sized for lib's device.
    static void UploadGLTextureRGBA(GLLib* lib, const DibStream* color, const DibStream* alpha);
    static void UploadGLTextureBGRA(GLLib* lib, const DibStream* color, const DibStream* alpha);

    // The Direct3D 9 textures, defined with the Direct3D renderer. Update
    // makes or refreshes box's texture from the image (false without one);
    // Get is box's texture, null when it has none.
    bool UpdateD3D9Texture(D3D9BoxDevice* box);
    IDirect3DTexture9* GetD3D9Texture(D3D9BoxDevice* box);
    bool SetD3D9Texture(D3D9BoxDevice* box);
    IDirect3DTexture9* CreateD3D9Texture(D3D9BoxDevice* box, int width, int height);
    bool SetDibToTexture9(IDirect3DTexture9* texture, int bitCount);
    // The image's pixels into locked texels of the texture's size and
    // format, resampled by nearest neighbour; false for a format without a
    // copier.
    bool CopyDib8ToTexture9(uint8_t* bits, int pitch, int width, int height, uint32_t format);
    bool CopyDib24ToTexture9(uint8_t* bits, int pitch, int width, int height, uint32_t format);
    bool CopyDib32ToTexture9(uint8_t* bits, int pitch, int width, int height, uint32_t format);

    int refCount = 1;
    // Where the image was loaded from; empty after a failed load and for a
    // map made from an image.
    std::wstring fileName;
    // Last-write time of the file at the load or the last save, 0 for a
    // missing file.
    uint64_t fileTime = 0;
    // Changed in memory by the paint window since the last load or save.
    bool edited = false;
    std::vector<TextureHandleObject> deviceTextures;
    // Null until loaded; one reference is the map's.
    DibStream* dib = nullptr;
    int imageWidth = 0;
    // Absolute.
    int imageHeight = 0;
    // As the file delivered it, before the map converted it for its kind.
    int imageBitCount = 0;

private:
    // The 256 x 256 white image of a missing file.
    bool MakePlaceholder(const std::wstring& extension);
    void TakeImageSize();
};

class MTexture : public MMapping {
public:
    MTexture() = default;
    explicit MTexture(DibStream* image) : MMapping(image) {}
    bool ConvertImage() override;
    int GetKind() const override { return 1; }
};

class MAlphaMap : public MMapping {
public:
    MAlphaMap() = default;
    explicit MAlphaMap(DibStream* image) : MMapping(image) {}
    bool ConvertImage() override;
    int GetKind() const override { return 2; }
};

class MBumpMap : public MMapping {
public:
    bool ConvertImage() override;
    int GetKind() const override { return 3; }
};
