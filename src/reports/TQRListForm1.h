#pragma once

#include <report/Conventions.h>
#include <report/Registry.h>
#include <report/Report.h>
#include <report/RowSource.h>

#include <QSize>

namespace reports {

// Fits a picture into a frame keeping its proportions: the side that overflows more takes
// the frame's length, the other shrinks by the same factor (rounded). An empty picture
// keeps the frame.
QSize fitImage(const QSize& picture, const QSize& frame);

// The image report ("RelImagem"): the images of one entry of the image bank, one per detail
// band, under an optional company title and description. The caller sets NUMERO, the
// frame, the orientation and AjusteImagem, then previews, prints or exports it. Holds a
// transaction of the env's connections, which must outlive it.
class TQRListForm1 : public report::Report {
public:
    explicit TQRListForm1(report::ReportEnv& env);

    report::Report& ImprimeImagem() { return *this; }
    report::RowSource& rows() override { return m_rows; }
    void beforePrint() override;
    void afterPrint() override { m_query.close(); }

    report::Query& query() { return m_query; }
    // Fit each picture into the frame; clear: the picture at its own size, cut at the frame.
    bool AjusteImagem = false;
    // The picture's frame, in units, as on a portrait page. Every image is fitted against it,
    // never against the previous image's fitted size.
    void setFrame(const QSize& frame) { m_frame = frame; }
    QSize frame() const { return m_frame; }
    // The frame as the run places it: turned on a landscape page, and never taller than the
    // room under the title and description nor wider than the page, so a picture is never
    // pushed off its page.
    QSize pageFrame() const;

    report::Band& titleBand() { return *m_title; }
    report::Band& descriptionBand() { return *m_description; }
    report::Band& detailBand() { return *m_detail; }
    report::Band& footerBand() { return *m_footer; }

private:
    // The query as the bands see it, remembering whether a row is current: the title and
    // its child print before the first row's detail, and also for an entry without rows.
    class Rows : public report::RowSource {
    public:
        explicit Rows(report::Query& q) : m_q(q) {}
        using RowView::value;
        void open() override { m_q.open(), m_onRow = false; }
        bool next() override { return m_onRow = m_q.next(); }
        void close() override { m_q.close(), m_onRow = false; }
        int columnIndex(const QString& name) const override { return m_q.columnIndex(name); }
        QVariant value(int column) const override { return m_onRow ? m_q.value(column) : QVariant(); }
        int columnCount() const override { return m_q.columnCount(); }

    private:
        report::Query& m_q;
        bool m_onRow = false;
    };

    void placePicture();

    report::Query m_query;
    report::CompanyInfo m_company;
    Rows m_rows{m_query};
    QSize m_frame{698, 915};
    QSize m_placed{698, 915};
    report::Band* m_title;
    report::Band* m_description;
    report::Band* m_detail;
    report::Band* m_footer;
    report::Element* m_richText;
    report::Element* m_picture;
};

} // namespace reports
