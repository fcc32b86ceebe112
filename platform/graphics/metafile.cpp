// Metafile pictures: an enhanced metafile or a placeable Windows metafile,
// whichever extension the file bears. They draw only their own shapes.

#include "platform/graphics/metafile.h"

#include "platform/exceptions.h"
#include "platform/graphics/graphic.h"

#include <QPainter>

#include <cmath>
#include <variant>

// Turns file bytes into a shared Graphic that keeps them with their parsed header and plays the
// records again on each draw. readMetafile tests for the enhanced kind first, then the placeable
// one, and the header type it stores decides which player runs. Bytes of neither kind end in the
// exception thrown here.
void metafileNotValid()
{
    throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
}

// 2540 hundredths are one inch, so 2540 gives 96 pixels; a negative length gives 0.
int pixelsFromHundredthsOfMillimetre(double length)
{
    constexpr double limit = 1 << 20; // keeps absurd headers to a drawable size
    return int(std::clamp(std::round(length * 96 / 2540), 0.0, limit));
}

namespace {

class Metafile : public Graphic {
public:
    using Header = std::variant<EnhancedHeader, PlaceableHeader>;

    Metafile(QByteArray bytes, Header header) : bytes_(std::move(bytes)), header_(std::move(header))
    {
    }

    PictureFormat format() const override { return PictureFormat::Metafile; }

    QSize size() const override
    {
        return std::visit([](const auto &h) { return h.size; }, header_);
    }

    void draw(QPainter &painter, const QRectF &target, bool) const override
    {
        painter.save();
        if (const auto *enhanced = std::get_if<EnhancedHeader>(&header_))
            playEnhanced(bytes_, *enhanced, painter, target);
        else
            playPlaceable(bytes_, std::get<PlaceableHeader>(header_), painter, target);
        painter.restore();
    }

private:
    QByteArray bytes_;
    Header header_;
};

} // namespace

GraphicPtr readMetafile(const QByteArray &bytes)
{
    // The padded copy is the one the picture keeps, so the players have the zero bytes behind the
    // data as well as the header readers.
    const QByteArray data = bytes + QByteArray(metafilePadding, '\0');
    if (isEnhancedMetafile(data))
        return std::make_shared<Metafile>(data, readEnhancedHeader(data));
    if (isPlaceableMetafile(data))
        return std::make_shared<Metafile>(data, readPlaceableHeader(data));
    metafileNotValid();
}
