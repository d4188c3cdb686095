// A progress bar whose steps a screen reader is not sent: a burst that moves
// it hundreds of times (the shuffle) would flood the reader with value
// changes it falls behind on. It paints the progress; what a reader reads
// as its value stays as setValue left it.
#pragma once

#include <QProgressBar>

class QuietProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  using QProgressBar::QProgressBar;

  // The progress drawn, between minimum and maximum.
  void setProgress(int progress);
  int progress() const { return progress_; }

 signals:
  void progressChanged(int progress);

 protected:
  void initStyleOption(QStyleOptionProgressBar* option) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool repaintNeeded() const;

  int progress_ = 0;
  int painted_ = 0;  // the progress the last paint drew
};
