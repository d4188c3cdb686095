// The icon from its raw pixels.
#include "frame/app_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

// Builds one icon from embedded pixels, skipping sizes that don't fit.
QIcon applicationIcon() {
  Q_INIT_RESOURCE(icon);
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    const QResource pixels(QStringLiteral(":/icon/kvadron-%1.rgba").arg(size));
    // QImage reads these bytes in place, so they must be uncompressed and complete: 16 * 16 * 4 =
    // 1024.
    if (pixels.size() != qint64(size) * size * 4 || pixels.compressionAlgorithm() != QResource::NoCompression) continue;
    const QImage image(pixels.data(), size, size, size * 4, QImage::Format_RGBA8888);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}
