// Filling in placeholders, joining sentences.
#include "frame/text_fill.h"

QString sentences(const QString& first, const QString& second) {
  if (first.isEmpty()) return second;
  if (second.isEmpty()) return first;
  // A text that ends a sentence of its own (the help's texts do) gets no
  // second full stop.
  if (QStringView(u".!?…").contains(first.back())) return first + QLatin1Char(' ') + second;
  return first + QStringLiteral(". ") + second;
}

QString fillIn(const QString& text, std::initializer_list<QString> values) {
  QString filled;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('%') && i + 1 < text.size()) {
      const int n = text[i + 1].digitValue();
      if (n >= 1 && std::size_t(n) <= values.size()) {
        filled += *(values.begin() + (n - 1));
        ++i;
        continue;
      }
    }
    filled += c;
  }
  return filled;
}

namespace {

// The marks a screen reader reads as pauses and never names.
bool plainMark(QChar c) {
  return c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('!') || c == QLatin1Char('?') ||
         c == QLatin1Char('\'') || c == QChar(0x2019);  // the apostrophe of Ukrainian and Belarusian
}

bool named(QChar c) { return !c.isLetterOrNumber() && !c.isSpace() && !c.isMark() && !plainMark(c); }

}  // namespace

QString speakable(const QString& text) {
  QString said;
  bool pause = false;  // a symbol between words stands here
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (named(c)) {
      const bool inWord =
          i > 0 && i + 1 < text.size() && text[i - 1].isLetterOrNumber() && text[i + 1].isLetterOrNumber();
      if (inWord) {
        said += QLatin1Char(' ');
      } else {
        pause = true;
      }
      continue;
    }
    if (c.isSpace()) {
      if (!said.isEmpty() && !said.back().isSpace()) said += QLatin1Char(' ');
      continue;
    }
    if (pause) {
      while (!said.isEmpty() && said.back().isSpace()) said.chop(1);
      // A pause where a sentence mark stands already, or at the start, is none.
      if (!said.isEmpty() && !plainMark(said.back()) && !plainMark(c)) said += QLatin1Char(',');
      if (!said.isEmpty()) said += QLatin1Char(' ');
      pause = false;
    }
    if (plainMark(c) && c != QLatin1Char('\'') && c != QChar(0x2019)) {
      while (!said.isEmpty() && said.back().isSpace()) said.chop(1);
    }
    said += c;
  }
  while (!said.isEmpty() && (said.back().isSpace() || said.back() == QLatin1Char(','))) said.chop(1);
  return said;
}
