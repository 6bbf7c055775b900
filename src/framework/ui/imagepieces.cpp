#include "framework/ui/imagepieces.h"

#include <cstdint>
#include <utility>

std::vector<ImagePiece> nineSlicePieces(const Rect& d, const Rect& a, const BoxEdges<int32_t>& borders)
{
    const int32_t top = borders.top;
    const int32_t right = borders.right;
    const int32_t bottom = borders.bottom;
    const int32_t left = borders.left;
    const int32_t innerWidth = d.width() - left - right;
    const int32_t innerHeight = d.height() - top - bottom;
    // Columns and rows of the destination and the source, each as start and length: the left or top border,
    // the inner part, the right or bottom border.
    const int32_t dx[3][2] = {{d.x1, left}, {d.x1 + left, innerWidth}, {d.x1 + left + innerWidth, right}};
    const int32_t dy[3][2] = {{d.y1, top}, {d.y1 + top, innerHeight}, {d.y1 + top + innerHeight, bottom}};
    const int32_t sx[3][2] = {{a.x1, left}, {a.x1 + left, a.width() - left - right}, {a.x2 - right + 1, right}};
    const int32_t sy[3][2] = {{a.y1, top}, {a.y1 + top, a.height() - top - bottom}, {a.y2 - bottom + 1, bottom}};

    std::vector<ImagePiece> pieces;
    pieces.reserve(9);
    const auto add = [&](int column, int row) {
        const ImagePiece piece{Rect(dx[column][0], dy[row][0], dx[column][1], dy[row][1]),
                               Rect(sx[column][0], sy[row][0], sx[column][1], sy[row][1])};
        if (piece.destination.isValid() && piece.source.isValid()) pieces.push_back(piece);
    };
    // The centre first, so that the frame is drawn over it.
    add(1, 1);
    for (const auto& [column, row] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}})
        add(column, row);
    return pieces;
}

Rect fixedRatioSource(const Size& texture, const Size& destination)
{
    const int32_t tw = texture.width();
    const int32_t th = texture.height();
    const int32_t dw = destination.width();
    const int32_t dh = destination.height();
    const Rect whole(0, 0, tw, th);
    if (dw <= 0 || dh <= 0) return whole;
    // 64-bit products: a large texture times a large destination passes 2^31.
    const auto widthAtTextureHeight = static_cast<int32_t>(int64_t{dw} * th / dh);
    if (tw < widthAtTextureHeight) {
        const auto height = static_cast<int32_t>(int64_t{dh} * tw / dw);
        return {0, (th - height) / 2, tw, height};
    }
    if (widthAtTextureHeight < tw) return {(tw - widthAtTextureHeight) / 2, 0, widthAtTextureHeight, th};
    return whole;
}
