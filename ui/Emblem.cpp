#include "ui/Emblem.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

void PaintEmblem(QPainter& painter, qreal width, qreal height) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(0, 0, width, height), QColor(250, 248, 235));

  // Three layers of soil in the lower half.
  const QColor layers[] = {QColor(150, 110, 60), QColor(120, 85, 45), QColor(90, 60, 30)};
  for (int layer = 0; layer < 3; ++layer) {
    const qreal top = height * (0.55 + 0.15 * layer);
    painter.fillRect(QRectF(0, top, width, height - top), layers[layer]);
  }

  // The logger's curve, rising and falling across the whole width.
  QPainterPath curve;
  curve.moveTo(width * 0.05, height * 0.45);
  curve.cubicTo(width * 0.30, height * 0.05, width * 0.45, height * 0.70, width * 0.65, height * 0.30);
  curve.cubicTo(width * 0.78, height * 0.10, width * 0.88, height * 0.25, width * 0.95, height * 0.15);
  painter.setPen(QPen(QColor(200, 0, 0), height / 30.0, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(curve);

  painter.setPen(QPen(QColor(0, 0, 160), height / 60.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
}

}  // namespace

QPixmap DrawEmblem() {
  QPixmap emblem(114, 94);
  QPainter painter(&emblem);
  PaintEmblem(painter, 114, 94);
  return emblem;
}

QIcon DrawWindowIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap picture(size, size);
    QPainter painter(&picture);
    PaintEmblem(painter, size, size);
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
}

}  // namespace ui
