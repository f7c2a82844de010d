// Radio buttons: checking one unchecks the radio-button sibling checked before; the group reports which.
#include "gui/radio_button.h"

namespace Tamrik {

CGUI::CRadioButtonGroup::CRadioButtonGroup(CGUI* owner) : CWindow(owner) {}

int CGUI::CRadioButtonGroup::GetCheckedIndex()
{
    return checkedIndex;
}

CGUI::CRadioButton::CRadioButton(CGUI* owner, int index) : CWindow(owner), index(index)
{
    SetRect(0, 0, 16, 16);
    texture = GUI_TEXTURE_RADIOBUTTON;
}

void CGUI::CRadioButton::OnMouseButtonUp(int, int)
{
    if (!checked) {
        checked = true;
        texture = GUI_TEXTURE_RADIOBUTTON_CHECKED_HIGHLIGHTED;
        // Only a click checks a radio button, so of its siblings at most the one the parent
        // remembers is checked: unchecking it unchecks them all, however many there are.
        if (parent) {
            if (parent->checkedIndex >= 0) {
                auto* previous = static_cast<CRadioButton*>(parent->children[parent->checkedIndex]);
                previous->checked = false;
                previous->texture = GUI_TEXTURE_RADIOBUTTON;
            }
            parent->checkedIndex = index;
        }
    }
    RunHandler(ON_MOUSE_BUTTON_UP);
}

void CGUI::CRadioButton::OnMouseRolloverStart(int, int)
{
    texture = checked ? GUI_TEXTURE_RADIOBUTTON_CHECKED_HIGHLIGHTED : GUI_TEXTURE_RADIOBUTTON_HIGHLIGHTED;
    RunHandler(ON_MOUSE_ROLLOVER_START);
}

void CGUI::CRadioButton::OnMouseRolloverEnd(int, int)
{
    texture = checked ? GUI_TEXTURE_RADIOBUTTON_CHECKED : GUI_TEXTURE_RADIOBUTTON;
    RunHandler(ON_MOUSE_ROLLOVER_END);
}

} // namespace Tamrik
