// Controls of the field's options that more than one page shows: the
// choice of the cloud whose subnet rules apply (the calculator and VLSM
// pages edit the one shared choice), an option box, and a sentence that
// wraps inside its group; and the height of the row of text fields they
// line up with.
#pragma once

#include <string_view>

#include "cidrova/cloud.hpp"
#include "text/strings.hpp"
#include "theme.hpp"

namespace cidrova {

// The height of a 13-point monospace text field: the row the controls
// share with the fields.
float field_height();

// "Cloud:" and a list of the choices (a plain network, then the providers by
// their own names), as tall as the text fields beside it, in the widget
// colours of the other lists. The list is recorded under `probe_name`, its
// entries as "cloud:<code>" ("cloud:aws"). Returns true when the choice
// changed.
bool cloud_choice(const Palette& p, CloudProvider& cloud, const Strings& s, std::string_view probe_name);

// A check box with its text at 12 points; true when clicked.
bool option_box(const Palette& p, const char* text, bool& value, std::string_view probe_name);

// A label (see common.hpp) at `size` points that wraps at the right edge
// of the group it is in.
void wrapped_label(std::string_view text, int size, Rgba colour);

}  // namespace cidrova
