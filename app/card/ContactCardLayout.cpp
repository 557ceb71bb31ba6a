// The card's layout: a header band of fixed height with the picture at its right, the page area,
// and the tab strip at the bottom with its fixed-width tabs; on mirrored screens the picture
// and the tabs start from the left and the right.
#include "MUtils/Mirror.h"
#include "card/ContactCardState.h"

namespace {

constexpr int kHeaderHeight = 100;
constexpr int kPhotoBoxWidth = 100;
constexpr int kPhotoInset = 10;
constexpr int kTextMargin = 10;
constexpr int kTabStripHeight = 80;
constexpr int kTabWidth = 120;

} // namespace

ContactCardLayout compute_card_layout(const RECT& c)
{
    ContactCardLayout l {};
    const LONG w = c.right, h = c.bottom, middle = kHeaderHeight / 2, strip = h - kTabStripHeight;
    l.client = c;
    l.header = { 0, 0, w, kHeaderHeight };
    l.photoBox = { w - kPhotoBoxWidth, 0, w, kHeaderHeight };
    l.photo = { w - kPhotoBoxWidth + kPhotoInset, kPhotoInset, w - kPhotoInset, kHeaderHeight - kPhotoInset };
    l.nameLine = { kTextMargin, 0, w - kPhotoBoxWidth - kTextMargin, middle };
    l.titleLine = { kTextMargin, middle, w - kPhotoBoxWidth - kTextMargin, kHeaderHeight };
    l.pageArea = { 0, kHeaderHeight, w, strip };
    l.tabStrip = { 0, strip, w, h };
    l.detailsTab = { 0, strip, kTabWidth, h };
    l.callsTab = { kTabWidth, strip, 2 * kTabWidth, h };
    if (ScreensMirrored())
        for (RECT* r : { &l.photoBox, &l.photo, &l.nameLine, &l.titleLine, &l.detailsTab, &l.callsTab })
            *r = MirroredRect(*r, c);
    return l;
}
