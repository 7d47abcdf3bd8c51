#pragma once
// The texture paint window's clipboard pictures: a DibStream to and from the
// QImage that QClipboard carries. Depths map to formats as 1 bit Mono, 4 and
// 8 bits Indexed8, 16 bits RGB555, 24 bits BGR888, 32 bits RGB32.
class DibStream;
class QImage;

// False for a depth without a format; the image then keeps its old picture.
bool CopyDibToBitmap(QImage* bitmap, const DibStream* image);
// A bottom-up picture of the image's depth (5-6-5 pictures converted to
// 5-5-5, other colour formats to 32 bits); false when it cannot be made.
bool CopyBitmapToDib(DibStream* image, const QImage* bitmap);
