// Settling the sets into steps.
#include "extraction_plan.h"

namespace colpluck {

void settle_plan(const SetTable& table, ExtractionPlan& plan) {
  int count = 0;
  int most_breaks = 0;
  for (const ExtractSet* set = table.data(); set->length != 0; ++set) {
    if (set->position == 0) {
      most_breaks = std::max<int>(most_breaks, set->length);
      // The line breaks go with the column set just before, if it has none yet.
      const bool joins = count > 0 && plan.steps[count - 1].break_bytes == 0 && plan.steps[count - 1].end > 0;
      if (joins) {
        plan.steps[count - 1].break_bytes = 2 * set->length;
      } else {
        plan.steps[count++] = {0, 0, 2 * set->length};
      }
      continue;
    }
    plan.steps[count++] = {set->position - 1, set->position - 1 + set->length, 0};
  }
  plan.step_count = count;
  for (int pair = 0; pair < most_breaks; ++pair) {
    plan.line_breaks[2 * pair] = '\r';
    plan.line_breaks[2 * pair + 1] = '\n';
  }
}

}  // namespace colpluck
