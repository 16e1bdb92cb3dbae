/*
 * At scene start, turns the game manager's weather number into an entry of the reflected list and
 * instantiates that entry's object under this one.
 */
#include "world/WeatherController.h"

#include <string>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "world/WeatherClass.h"

namespace roamer {

void WeatherController::Reflect(Reflector& r) {
    r("ListaDeVreme", ListaDeVreme);
}

void WeatherController::Start() {
    const GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr)
        return;
    Engine& engine = Engine::Current();
    const int index = manager->selectedWeather;
    // The range test comes before the lookup: with three entries, -1 and 3 become null like an
    // empty entry, and are logged below.
    const WeatherClass* weather = index >= 0 && index < static_cast<int>(ListaDeVreme.size())
                                      ? ListaDeVreme[static_cast<std::size_t>(index)].Get()
                                      : nullptr;
    if (weather == nullptr) {
        engine.log.Error("WeatherController: " + gameObject().Path() + " has no weather entry " +
                         std::to_string(index));
        return;
    }
    engine.Instantiate(weather->gameObject(), &transform());
}

} // namespace roamer
