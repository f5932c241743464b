// Damage is a short list of rectangles: a frame of a typing user changes a cell,
// the cursor and the indicator; a frame of a busy screen becomes one rectangle
// around all it touched, which is then enlarged in one pass.
#include "display/present.h"
#include <algorithm>
#include <vector>
#include "display/scale.h"
#include "display/video.h"

namespace {

struct damage_state {
    std::vector<SDL_Rect> rects;  // 1x areas drawn since the last present, at most MAX_DAMAGE_RECTS
    bool merged;                  // rects holds one rectangle around everything drawn
};

damage_state damage;

SDL_Rect bounding(const SDL_Rect &a, const SDL_Rect &b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
    return {Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
}

}  // namespace

void display_damage(int x, int y, int width, int height) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, WINDOW_WIDTH), bottom = std::min(y + height, WINDOW_HEIGHT);
    if (right <= left || bottom <= top) return;
    const SDL_Rect area = {Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
    if (damage.merged) {
        damage.rects[0] = bounding(damage.rects[0], area);
        return;
    }
    if (int(damage.rects.size()) < MAX_DAMAGE_RECTS) {
        damage.rects.push_back(area);
        return;
    }
    SDL_Rect all = area;
    for (const SDL_Rect &r : damage.rects) all = bounding(all, r);
    damage.rects.assign(1, all);
    damage.merged = true;
}

void display_damage_all() { display_damage(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT); }

void display_fill_black(const SDL_Rect *area) {
    if (display_surface == nullptr) return;
    SDL_Rect whole = {0, 0, Uint16(display_surface->w), Uint16(display_surface->h)};
    SDL_Rect copy = area ? *area : whole;  // SDL_FillRect clips the rectangle it is given
    SDL_FillRect(display_surface, &copy, SDL_MapRGB(display_surface->format, 0, 0, 0));
    display_damage(copy.x, copy.y, copy.w, copy.h);
}

void display_present() {
    if (display_surface == nullptr) return;
    if (window_surface == nullptr || window_surface == display_surface) {
        // A window at zoom 1 shows only what was drawn; page flipping shows it all.
        if (display_surface->flags & SDL_DOUBLEBUF) SDL_Flip(display_surface);
        else if (!damage.rects.empty()) SDL_UpdateRects(display_surface, int(damage.rects.size()), damage.rects.data());
    } else if (window_surface->flags & SDL_DOUBLEBUF) {
        // Page flipping: the back buffer holds an older frame, so all of it is drawn.
        SDL_Rect whole = {0, 0, Uint16(WINDOW_WIDTH), Uint16(WINDOW_HEIGHT)};
        scale_rect(display_surface, whole, window_surface, display_zoom, picture_x, picture_y);
        SDL_Flip(window_surface);
    } else {
        std::vector<SDL_Rect> shown;
        shown.reserve(damage.rects.size());
        for (const SDL_Rect &r : damage.rects) {
            const int x = picture_x + r.x * display_zoom, y = picture_y + r.y * display_zoom;
            scale_rect(display_surface, r, window_surface, display_zoom, x, y);
            // The area on the screen, clipped as SDL_UpdateRects wants it.
            const int right = std::min(x + r.w * display_zoom, int(window_surface->w));
            const int bottom = std::min(y + r.h * display_zoom, int(window_surface->h));
            if (right > x && bottom > y) shown.push_back({Sint16(x), Sint16(y), Uint16(right - x), Uint16(bottom - y)});
        }
        if (!shown.empty()) SDL_UpdateRects(window_surface, int(shown.size()), shown.data());
    }
    damage.rects.clear();
    damage.merged = false;
}
