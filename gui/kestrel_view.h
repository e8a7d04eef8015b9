#pragma once
#include <QWidget>

namespace kestrel {

// Shows the progress of a design from the document's counter and gene count.
class CKestrelView : public QWidget {
    Q_OBJECT
public:
    explicit CKestrelView(QWidget* parent = nullptr);

    // The text for counter c of n genes: the gene being searched, the phase after the search,
    // the end of the run, or nothing.
    static QString ProgressText(int iCurrentGene, int nGenes);

    // Repaints at once, so that every counter value is seen while a design runs.
    void SetProgress(int iCurrentGene, int nGenes);
    QString Text() const { return ProgressText(m_iCurrentGene, m_nGenes); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_iCurrentGene = -1;
    int m_nGenes = 0;
};

}  // namespace kestrel
