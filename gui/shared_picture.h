// A picture every editor of the module shares, such as a face that each frame and many
// of its views draw from: loaded by the first editor that takes it, freed when the last
// gives it back, loaded again by the next. Each holder's reference is one of the
// bitmap's own.
#pragma once

#include <cstdint>

class Bitmap;

class SharedPicture {
   public:
    // Nothing is loaded until the first take; constant, so a module-wide instance is
    // ready before any code of the module runs.
    constexpr explicit SharedPicture(int32_t resourceId)
        : resourceId(resourceId), picture(nullptr), holders(0) {}
    SharedPicture(const SharedPicture&) = delete;
    SharedPicture& operator=(const SharedPicture&) = delete;

    // A reference for the caller: the loaded picture, loading it for the first holder;
    // null when there is no memory. [ui-thread]
    Bitmap* take();
    // Gives back a reference take answered and clears the caller's pointer, so a second
    // give-back does nothing; the last holder's frees the picture. [ui-thread]
    void giveBack(Bitmap*& taken);
    // The picture while anyone holds it, else null. [ui-thread]
    Bitmap* current() const { return picture; }

   private:
    int32_t resourceId;
    Bitmap* picture;
    int32_t holders;
};
