#pragma once

#include <QLineEdit>
#include <functional>

// A line edit for one decimal number. Focused it shows the plain number and filters the typed
// characters so that the text stays a number with at most Decimals decimals; unfocused it draws
// the value formatted (thousands separators when ShowSeparator is set) with its alignment. It can
// keep the focus while the value is outside MinValue..MaxValue. Separators are those of the
// process format settings.
class TNumEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment alignment);
    int Decimals() const { return FDecimals; }
    void SetDecimals(int decimals);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool show);

    double Value() const;
    void SetValue(double value);

    // The digits and the first decimal separator of the text, in order, negated when the text
    // begins with "-"; everything else is ignored. An empty text reads as 0.
    static double TextToValue(const QString& text);

    // The text drawn while unfocused.
    QString DisplayText() const;

    // Passes without a range (both bounds 0) or with the value inside it; otherwise calls
    // OnOutOfRange (or beeps), selects all text and takes the focus back.
    bool CheckRange();

    // Called instead of the beep when the value is out of range on leaving.
    std::function<void(TNumEdit*)> OnOutOfRange;

signals:
    // The control took the focus (after the text was re-formatted, before it is selected).
    void entered();
    // The control gave up the focus with its value in range.
    void exited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString PlainText(double value) const;
    bool AllSelected() const;
    void Refuse();
    // The steps of the key filter; each returns false when the key is refused or consumed.
    bool FilterKey(QChar& key);
    bool ToggleSign(QChar key);
    bool DecimalSeparatorKey(QChar key);
    bool LimitDecimals(QChar key);
    bool FitsInBox(QChar key) const;

    Qt::Alignment FAlignment = Qt::AlignRight;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    bool selectAfterClick = false;
};
