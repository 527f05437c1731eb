#pragma once

#include <QDialog>
#include <QPrinter>
#include <functional>

class QComboBox;
class QFrame;
class QGraphicsView;
class QLabel;
class QMenu;
class QPrintPreviewWidget;
class QScrollBar;
class QToolBar;
class QToolButton;
class TNumEdit;

// A report as the preview sees it: sets the printer's page layout and paints every page on it.
using PreviewReport = std::function<void(QPrinter&)>;

// The full-screen report preview: the page viewer with a tool bar to print and close, page
// navigation with a numeric page box, and a zoom list.
class TF_Preview : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Assigns the report and shows the window modally; returns when it closes.
    void Execute(const PreviewReport& Report);
    // Assigns the report without showing the window.
    void SetReport(const PreviewReport& Report);

    // Scroll positions of the viewer's vertical bar with the page's top, or its bottom, at the
    // edge of the visible area.
    int PageTop(int page) const;
    int PageBottom(int page) const;
    QScrollBar* VerticalBar() const;

    // Handlers.
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void ppViewer1PageChange();
    void AdrockComboBox1Change(int index);
    void B_ImprimeClick();
    // Key down in the page box; true when the key was used here.
    bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);

    QPrintPreviewWidget* ppViewer1;
    QToolBar* ToolBar1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QFrame* Panel2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    TNumEdit* NumEdit1;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QFrame* Panel3;
    QComboBox* AdrockComboBox1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    bool Executed = false;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montarTela();
    void montarMenu();
    QGraphicsView* view() const;
    QRectF pageRect(int page) const;
    void scrollTo(QScrollBar* bar, int position);

    QPrinter printer{QPrinter::HighResolution};
    PreviewReport report;
};
