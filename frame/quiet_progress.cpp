// The progress bar that paints its steps without telling them.
#include "frame/quiet_progress.h"

#include <QStyle>
#include <QStyleOptionProgressBar>
#include <algorithm>
#include <cstdlib>

void QuietProgressBar::setProgress(int progress) {
  if (progress == progress_) return;
  progress_ = progress;
  emit progressChanged(progress);
  if (repaintNeeded()) repaint();
}

bool QuietProgressBar::repaintNeeded() const {
  // As QProgressBar::setValue decides: the ends always, else once the
  // drawn part has grown or shrunk by a chunk.
  if (progress_ == painted_) return false;
  if (progress_ == minimum() || progress_ == maximum()) return true;
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  const int chunk = style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this);
  const QRect groove = style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
  const double steps = std::max(1, maximum() - minimum());
  return std::abs(progress_ - painted_) * groove.width() / steps > chunk;
}

void QuietProgressBar::paintEvent(QPaintEvent* event) {
  painted_ = progress_;
  QProgressBar::paintEvent(event);
}

void QuietProgressBar::initStyleOption(QStyleOptionProgressBar* option) const {
  QProgressBar::initStyleOption(option);
  option->progress = progress_;
}
