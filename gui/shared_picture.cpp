#include "shared_picture.h"

#include <new>

#include "bitmap.h"

Bitmap* SharedPicture::take() {
    if (picture) {
        picture->retain();
    } else {
        picture = new (std::nothrow) Bitmap(resourceId);
        if (!picture) return nullptr;
    }
    ++holders;
    return picture;
}

void SharedPicture::giveBack(Bitmap*& taken) {
    if (!taken) return;
    // Counting holders apart from the bitmap's references forgets the picture with its
    // last holder even while a view still keeps it alive: the next take then loads anew
    // rather than share a picture nobody here holds.
    if (taken == picture && --holders == 0) picture = nullptr;
    taken->release();
    taken = nullptr;
}
