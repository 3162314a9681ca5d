/*
 * Builds one message about a damaged settings file from translated pieces and shows it in an
 * alert. The facts come from the platform's registry layer; without a damage record nothing is
 * shown.
 */
#include "app/setup/DamagedSettingsReport.h"

#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "platform/Registry.h"

#include <string>

// The pieces are looked up one by one, so each literal must equal a key in the message table to
// the last space. With 12 values kept, the English text starts "The settings file was damaged.
// Settings kept: 12; the others are back to their defaults."
void tellDamagedSettings()
{
    platform::RegistryDamage damage;
    if (!platform::takeRegistryDamage(damage))
        return;
    std::string text = KApplication::translate("The settings file was damaged. Settings kept: ").getText();
    text += std::to_string(damage.keptValues);
    text += KApplication::translate("; the others are back to their defaults.").getText();
    text += "\n\n";
    // An empty path means that no copy of the damaged file exists to point the user to.
    if (damage.damagedCopy.empty()) {
        text += KApplication::translate("The damaged file could not be kept.").getText();
    } else {
        text += KApplication::translate("The damaged file is kept as:").getText();
        text += "\n" + damage.damagedCopy;
    }
    knsAlert(KApplication::translate("Tessuma").getText(), text.c_str());
}
