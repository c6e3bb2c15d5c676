#pragma once

// "Imprimir" of the image bank: one item through the image report ("RelImagem"), shown on
// the output as the bank's print options ask. Free functions; nothing is kept but what
// printThrough hands the panel.
#include <functional>

namespace data {
class Clock;
class TDados;
class TSGBD;
struct Session;
} // namespace data

namespace reports {
class ReportOutput;
}

namespace images {

class TBancoImagens;

struct PrintOptions {
    bool landscape = false; // "Imprimir em modo paisagem"
    bool fit = true;        // "Redimensionar Imagem para caber"
    bool header = true;     // "Imprimir Com Cabeçalio da Empresa"
};

struct PrintContext {
    data::TSGBD& sgbd;
    data::TDados& dados;
    const data::Session& session;
    const data::Clock& clock;
};

void printItem(const PrintContext& context, reports::ReportOutput& output, int numero, const PrintOptions& options);

// Makes the panel's "Imprimir" print through printItem on the output that output() gives
// at the time; the context's objects must outlive the panel.
void printThrough(TBancoImagens& panel, const PrintContext& context, std::function<reports::ReportOutput&()> output);

} // namespace images
