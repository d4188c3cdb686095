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
