/*
 * Sets up the book window for the budget percents over the data set shared through TVetlanState.
 * Besides the base actions it offers a dialog that adds several rows at once, and a filter that
 * narrows the list to one КБК. The state is held by reference in the card factory and must outlive
 * the window.
 */
#include "refbooks/ufrmPercentList.h"

#include "core/uCommonProcs_GridTools.h"
#include "core/uVetlanState.h"
#include "refbooks/ufrmAddPercents.h"
#include "refbooks/ufrmPercents.h"

TfrmPercentList::TfrmPercentList(TVetlanState& state, QWidget* parent)
    : TfrmNhiBook(
          state.ctx, state.books.fibdsNhiPercents, QStringLiteral("frmPercentList"),
          QStringLiteral("Проценты отчислений в бюджеты"),
          {
              {"KBK_CODE", "Код КБК", 27, true},
              {"KBK_NAME", "Наименование КБК", 60, true},
              {"BUDGET_RECIPIENT_CODE", "Код муниципального образования", 16, true},
              {"BUDGET_RECIPIENT_NAME", "Наименование муниципального образования", 40, true},
              {"RF_PERCENT", "% отчислений в бюджет РФ", 14},
              {"SRF_PERCENT", "% отчислений в субъект РФ", 14},
              {"MB_VGT_GFZ_PERCENT", "% отчислений в МБ/ВГТ ГФЗ", 14},
              {"GP_SP_VGT_GOZ_PERCENT", "% отчислений в ГП/СП/ВГТ ГОЗ", 14, true},
              {"GP_PERCENT", "% отчислений в ГП", 14},
              {"SP_PERCENT", "% отчислений в СП", 14},
              {"VGT_GOZ_PERCENT", "% отчислений в ВГР ГО", 14},
              {"TFOMS_PERCENT", "% отчислений в ТФ ОМС", 14},
              {"FFOMS_PERCENT", "% отчислений в ФФ ОМС", 14},
              {"FSSRF_PERCENT", "% отчислений в ФСС РФ", 14},
              {"PFRF_PERCENT", "% отчислений в ПФ РФ", 14},
              {"AO_PERCENT", "% отчислений в СФР", 14},
              {"OTHER_PERCENT", "% прочих отчислений", 14},
              {"IS_ACTIVE", "Действует", 10},
          },
          QStringLiteral("PERCENTS_TBL"),
          [&state](QWidget* list) {
              // The card also gets the shared КБК and ОКТМО books, which its lookups list.
              return new TfrmPercents(&state.ctx, list, false, state.books.fibdsNhiPercents,
                                      state.books.fibdsNhiKBK, state.books.fibdsNhiOKTMO);
          },
          parent)
{
    AddBookAction("actAddPercents", QStringLiteral("Добавить несколько"),
                  [this] { actAddPercentsExecute(); });
}

// The key goes into the filter as quoted text, trimmed so that the padding of a fixed-length key
// does not become part of the comparison.
void TfrmPercentList::ShowKbkOnly(const fb::Value& kbkId)
{
    dsGrid.setFilterText(QStringLiteral("KBK_ID = ") + QuotedFilterValue(kbkId.toString().trimmed()));
    alGridUpdate();
}

// The dialog's result is not looked at: the rows are read again however it was closed.
void TfrmPercentList::actAddPercentsExecute()
{
    {
        // The inner block destroys the dialog before the list is refreshed.
        TfrmAddPercents dialog(m_ctx, this);
        dialog.exec();
    }
    // Without an open data set there is nothing to read again; otherwise the refresh keeps the
    // user's place in the list.
    if (fb::DataSet* percents = gridDataSet(); percents && percents->isActive())
        RefreshKeepingPosition(*percents);
}
