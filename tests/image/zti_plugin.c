/* A test image plug-in that reads "ZTI1" files: the magic, width and height
 * as little-endian 16-bit numbers, then red, green, blue for each pixel, top
 * row first. Built once for each ZTI_* behaviour the host is tested with. */
#include "image/susie_spi.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#if defined(ZTI_WRONGVERSION)
/* The host is expected to pass over a plug-in that reports this version; the other string is the
   one it accepts. */
#define ZTI_VERSION "00AM"
#else
#define ZTI_VERSION "00IN"
#endif

#if !defined(ZTI_NOINFO)
/* Returns the length actually stored, not that of the full text. The size includes the closing
   zero, so "*.zti" in a buffer of 4 becomes "*.z" and gives 3. */
static int Text(char* buf, int size, const char* text)
{
    if (size <= 0)
        return 0;
    snprintf(buf, (size_t)size, "%s", text);
    return (int)strlen(buf);
}

int GetPluginInfo(int number, char* buf, int size)
{
    /* From 2 on, even numbers give a pattern and the following odd number its description. A
       result of 0 means there is no such entry. */
    switch (number) {
    case 0:
        return Text(buf, size, ZTI_VERSION);
    case 2:
        return Text(buf, size, "*.zti");
    case 3:
#if defined(ZTI_NODESC)
        return 0;
#else
        return Text(buf, size, "Zorvane test image");
#endif
#if defined(ZTI_TWOPAIRS)
    case 4:
        return Text(buf, size, "*.zt2");
    case 5:
        return Text(buf, size, "Second test type");
#endif
    default:
        return 0;
    }
}
#endif

/* The head must hold the magic and, past the end of a short file, zeros. */
int IsSupported(const char* path, const void* head)
{
    const unsigned char* bytes = (const unsigned char*)head;
    struct stat st;
    if (memcmp(bytes, "ZTI1", 4) != 0 || stat(path, &st) != 0)
        return 0;
    /* The head must span at least 2048 bytes. For a 26-byte file, bytes 26 to 2047 have to be
       zero; a file of 2048 bytes or more skips this check. */
    for (long i = (long)st.st_size; i < 2048; ++i) {
        if (bytes[i] != 0)
            return 0;
    }
    return 1;
}

#if !defined(ZTI_FAILPICTURE)
static void PutLE32(unsigned char* p, unsigned long v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (unsigned char)(v >> (8 * i));
}
#endif

int GetPicture(const char* path, intptr_t offset, unsigned int flag, SusieBlock** info, SusieBlock** bits,
               SusieProgressCallback progress, intptr_t user)
{
    (void)offset;
    (void)flag;
    (void)progress;
    (void)user;
#if defined(ZTI_FAILPICTURE)
    (void)path;
    (void)info;
    (void)bits;
    /* IsSupported still accepts the file in this build, so the failure comes only when the picture
       is requested. */
    return 2;
#else
    FILE* file = fopen(path, "rb");
    unsigned char head[8];
    if (!file)
        return 1;
    if (fread(head, 1, 8, file) != 8) {
        fclose(file);
        return 1;
    }
    const long width = head[4] | head[5] << 8;
    const long height = head[6] | head[7] << 8;
    /* Rows are padded to a multiple of four bytes: width 3 needs 9 and takes 12. */
    const long stride = (width * 3 + 3) / 4 * 4;
    *info = SusieAllocBlock(40);
#if defined(ZTI_SHORTBITS)
    *bits = SusieAllocBlock((size_t)(stride * height - 1));
#else
    *bits = SusieAllocBlock((size_t)(stride * height));
#endif
    if (!*info || !*bits) {
        fclose(file);
        return 1;
    }
    unsigned char* h = (unsigned char*)SusieBlockData(*info);
    memset(h, 0, 40);
    PutLE32(h, 40);
    PutLE32(h + 4, (unsigned long)width);
    /* PutLE32 keeps the low 32 bits, so height 2 is stored as FE FF FF FF, which reads back as -2. */
    PutLE32(h + 8, (unsigned long)-height); /* top-down */
    h[12] = 1;
    h[14] = 24;
    unsigned char* rows = (unsigned char*)SusieBlockData(*bits);
    memset(rows, 0, (*bits)->size);
    /* The size test keeps the short build inside its block: at 3 x 2 it has 23 bytes, and the
       second row would end at 24, so only the first is written. */
    for (long y = 0; y < height && (y + 1) * stride <= (long)(*bits)->size; ++y) {
        for (long x = 0; x < width; ++x) {
            unsigned char rgb[3];
            if (fread(rgb, 1, 3, file) != 3) {
                fclose(file);
                return 1;
            }
            /* The file stores red first, the bitmap blue first. */
            rows[y * stride + 3 * x] = rgb[2];
            rows[y * stride + 3 * x + 1] = rgb[1];
            rows[y * stride + 3 * x + 2] = rgb[0];
        }
    }
    fclose(file);
    return 0;
#endif
}
