#pragma once
// The imagery the map window shows, as chosen with "Imagery…" and kept in
// Tilor's settings: the base layer (the map's own tile server, another tile
// server, a WMS layer or a local image file) with the credit shown for it,
// and a transparent tile layer over it with its opacity and credit.

#include <QString>
#include <optional>

#include "services/imagery_service.h"

class QSettings;

namespace tilor::map {

enum class ImageryBase {
  kMapTiles,    // the map's own tile server (tile_server=, OpenStreetMap's by default)
  kTileServer,  // an address with {z}, {x} and {y}
  kWms,         // a WMS server's layer
  kFile,        // a local image file: MBTiles, GeoPackage, GeoTIFF, …
};

inline constexpr int kDefaultOverlayOpacity = 60;  // %

struct ImageryChoice {
  ImageryBase base = ImageryBase::kMapTiles;
  QString address;  // of the tile server or the WMS server
  QString layer;    // of the WMS server
  QString file;
  QString credit;   // shown on the map for the base (not for the map's own tiles)
  QString overlay;  // a tile server's address with {z}, {x} and {y}; empty for none
  int overlayOpacity = kDefaultOverlayOpacity;
  QString overlayCredit;

  bool operator==(const ImageryChoice&) const = default;
};

ImageryChoice LoadImageryChoice(const QSettings& settings);
void SaveImageryChoice(QSettings& settings, const ImageryChoice& choice);

// Why the choice cannot be used, in the user's language (an address that is
// none, a WMS server without a layer, no file); empty when it can.
QString ImageryChoiceProblem(const ImageryChoice& choice);

// What the imagery service draws for the base: a WMS layer or a file; nothing
// for tile servers, which the map fetches as it fetches its own tiles.
std::optional<services::ImagerySettings> DrawnBaseSettings(const ImageryChoice& choice);

// What Save imagery… saves from: the base's source, where the map's own tiles
// are the tile server `mapTileServer` (none: nothing to save from).
std::optional<services::ImagerySettings> SavedImagerySettings(const ImageryChoice& choice,
                                                              const QString& mapTileServer);

}  // namespace tilor::map
