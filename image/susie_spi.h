/* The interface of image import plug-ins for 64-bit Linux: shared objects
 * named *.spi in the plug-in folder that export the three entry points below
 * with C linkage. A plug-in is loaded only while it is asked: once when the
 * folder is scanned, once for each picture it is offered.
 *
 * Texts are 8-bit strings; paths are the system's (UTF-8, '/' separators),
 * so a plug-in can hand them to fopen as they are. */
#ifndef ZORVANE_SUSIE_SPI_H
#define ZORVANE_SUSIE_SPI_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A memory block that a plug-in hands to the host: its size in bytes, then
 * the bytes. Made with SusieAllocBlock; the host frees it with free(). */
typedef struct SusieBlock {
    size_t size;
} SusieBlock;

static inline SusieBlock* SusieAllocBlock(size_t size)
{
    SusieBlock* block = (SusieBlock*)malloc(sizeof(SusieBlock) + size);
    if (block)
        block->size = size;
    return block;
}

static inline void* SusieBlockData(SusieBlock* block)
{
    return block + 1;
}

/* Progress of GetPicture; the host passes none. */
typedef int (*SusieProgressCallback)(int done, int total, intptr_t user);

/* Writes information number `number` into buf (room for size bytes, NUL
 * included) and returns the characters written, 0 or less when there is no
 * such information. 0: the interface version, "00IN" for an import filter;
 * 2, 4, 6, ...: a file-name pattern ("*.zti"); 3, 5, 7, ...: the description
 * of the pattern before it. */
typedef int (*SusieGetPluginInfoProc)(int number, char* buf, int size);

/* Non-zero when the plug-in reads the file. head holds the file's first 2048
 * bytes, zeros after the end of a shorter file. */
typedef int (*SusieIsSupportedProc)(const char* path, const void* head);

/* Decodes the picture of the file at path (offset 0, flag 0: a disk file).
 * Returns 0 on success with two blocks: *info a 40-byte BITMAPINFOHEADER
 * followed by its colour table, *bits the pixel rows in the layout that
 * header gives (uncompressed, rows padded to 4 bytes). */
typedef int (*SusieGetPictureProc)(const char* path, intptr_t offset, unsigned int flag, SusieBlock** info,
                                   SusieBlock** bits, SusieProgressCallback progress, intptr_t user);

#ifdef __cplusplus
}
#endif

#endif
