#include "vehicle/CarDetailController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "core/GameManager.h"
#include "core/PointsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Light.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/BecController.h"
#include "vehicle/CarAttachmentsController.h"
#include "vehicle/TaxiFareParts.h"

namespace roamer {
namespace {

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kYellow{1.0f, 1.0f, 0.0f, 1.0f}; // pure yellow
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Below this fuel level the low-fuel symbol lights.
constexpr float kLowFuel = 10.0f;

// The fare's income grows by a fresh draw in this range, times the car's
// booster, every frame until it has reached the cap (tested before each
// addition, so it may end one addition above).
constexpr float kCursaIncomeCap = 580.0f;
constexpr float kCursaIncomeStepMin = 0.075f;
constexpr float kCursaIncomeStepMax = 0.225f;
// The fare meter shows the income in steps of this many seconds of game time.
constexpr float kIncomeRefreshSeconds = 5.0f;

void Tint(const Ref<Image>& symbol, const glm::vec4& colour) {
    if (Image* image = symbol.Get())
        image->color = colour;
}

} // namespace

void CarDetailController::Reflect(Reflector& r) {
    r("ShowFps", ShowFps);
    r("numereInmatriculare", numereInmatriculare);
    r("Id", Id);
    r("IdOwned", IdOwned);
    r("isTaxiCar", isTaxiCar);
    r("Marca", Marca);
    r("Detaliu", Detaliu);
    r("TipTractiune", TipTractiune);
    r("Acceleration", Acceleration);
    r("Handling", Handling);
    r("Braking", Braking);
    r("TaxiBoosterIncome", TaxiBoosterIncome);
    r("Price", Price);
    r("rank", rank);
    r("gearbox", gearbox);
    r("engine", engine);
    r("withoutTurboBov", withoutTurboBov);
    r("turboBov", turboBov);
    r("revLimiterSpeed", revLimiterSpeed);
    r("isLocked", isLocked);
    r("evacuari", evacuari);
    r("isDiesel", isDiesel);
    r("debitEmissionRate", debitEmissionRate);
    r("debitStartLifeTime", debitStartLifeTime);
    r("debitStartSpeed", debitStartSpeed);
    r("debitStartSize", debitStartSize);
    r("staEmissionRate", staEmissionRate);
    r("staStartLiftTime", staStartLiftTime);
    r("staStartSpeed", staStartSpeed);
    r("staStartSize", staStartSize);
    r("vitezaDeSemnalizare", vitezaDeSemnalizare);
    r("semnalizareLuminozitate", semnalizareLuminozitate);
    r("semnalizareStanga", semnalizareStanga);
    r("semnalizareDreapta", semnalizareDreapta);
    r("tempoSemnalizare", tempoSemnalizare);
    r("leftSignalUI", leftSignalUI);
    r("rightSignalUI", rightSignalUI);
    r("fazaUI", fazaUI);
    r("hazardUI", hazardUI);
    r("NeedFuelUI", NeedFuelUI);
    r("fazaScurta", fazaScurta);
    r("luminiAnexeFazaScurta", luminiAnexeFazaScurta);
    r("luminiAnexeFazaLunga", luminiAnexeFazaLunga);
    r("fazaLunga", fazaLunga);
    r("luminaNumarInmatriculare", luminaNumarInmatriculare);
    r("asfaltNumarInmatriculare", asfaltNumarInmatriculare);
    r("intensitateFazaScurta", intensitateFazaScurta);
    r("intensitateFazaLunga", intensitateFazaLunga);
    r("intensitateNrInmatriculare", intensitateNrInmatriculare);
    r("intensitateAsfaltNrInm", intensitateAsfaltNrInm);
    r("StartTaxiObjs", StartTaxiObjs);
    r("FinishTaxiObjs", FinishTaxiObjs);
    r("taxiCeas", taxiCeas);
    r("incomeCeasTaxi", incomeCeasTaxi);
    r("taxiStatie", taxiStatie);
    r("taxiTaken", taxiTaken);
    r("taxiFree", taxiFree);
    r("cursaTaxiInCurs", cursaTaxiInCurs);
    r("pozitieClientTaxi", pozitieClientTaxi);
    r("clientTaxi", clientTaxi);
    r("clientTaxiDestination", clientTaxiDestination);
    r("clientTaxiDestinationTemplate", clientTaxiDestinationTemplate);
    r("instanceClientTaxi", instanceClientTaxi);
    r("instanceClientTaxiDestinationTemplate", instanceClientTaxiDestinationTemplate);
    r("driverPos", driverPos);
    r("isWaitingIncome", isWaitingIncome);
    r("cursaIncome", cursaIncome);
    r("isCursaTaxiStarted", isCursaTaxiStarted);
    r.Op("ShowDriver", this, &CarDetailController::ShowDriver);
    r.Op("SetStartBtn", this, &CarDetailController::SetStartBtn);
    r.Op("SetFinishBtn", this, &CarDetailController::SetFinishBtn);
    r.Op("StartCursaTaxi", this, &CarDetailController::StartCursaTaxi);
    r.Op("AdBeforeFinish", ArgKind::None, [](const OpArg&) { AdBeforeFinish(); });
}

void CarDetailController::Awake() {
    // Instantiate copies every reflected field, the private ones too; the city
    // car is a copy of the garage car, yet it starts its own blink clock and
    // holds none of the original's placed taxi copies.
    tempoSemnalizare = 0.0f;
    instanceClientTaxi.Reset();
    instanceClientTaxiDestinationTemplate.Reset();
    isWaitingIncome = false;
}

void CarDetailController::Start() {
    controller = GetComponent<VehicleController>();
    ShowCursaIncome();
}

void CarDetailController::Update() {
    Tint(hazardUI, kWhite);
    Tint(NeedFuelUI, kBlack);
    tempoSemnalizare += Engine::Current().time.deltaTime;
    if (const VehicleController* car = controller.Get())
        FollowController(*car);
    if (isCursaTaxiStarted)
        CursaTaxiStep();
}

void CarDetailController::FollowController(const VehicleController& car) {
    UpdateSmoke(car.fuelInput);
    UpdateIndicators(car.indicatorsOn);
    if (car.handbrakeInput > 0.0f)
        Tint(hazardUI, kRed);
    if (car.fuelTank < kLowFuel)
        Tint(NeedFuelUI, kYellow);
    FollowBeam(fazaScurta, "fazaScurta", car.lowBeamHeadLightsOn);
    FollowBeam(fazaLunga, "fazaLunga", car.highBeamHeadLightsOn);
}

void CarDetailController::UpdateSmoke(float throttle) {
    if (!isDiesel)
        return;
    for (const Ref<ParticleSystem>& ref : evacuari) {
        ParticleSystem* smoke = ref.Get();
        if (smoke == nullptr)
            continue;
        if (throttle != 0.0f) {
            smoke->emissionRate = throttle * debitEmissionRate;
            smoke->startLifetime = throttle * debitStartLifeTime;
            smoke->startSpeed = throttle * debitStartSpeed;
            smoke->startSize = throttle * debitStartSize;
        } else {
            smoke->startLifetime = staStartLiftTime;
            smoke->emissionRate = staEmissionRate;
            smoke->startSpeed = staStartSpeed;
            smoke->startSize = staStartSize;
        }
    }
}

void CarDetailController::UpdateIndicators(IndicatorState state) {
    // A car missing either side never blinks, and its clock is never reset.
    if (semnalizareStanga.empty() || semnalizareDreapta.empty())
        return;
    const float brightness = tempoSemnalizare < 0.5f / vitezaDeSemnalizare ? semnalizareLuminozitate : 0.0f;
    Semnalizeaza(state, brightness);
    // The overshoot past 1 s is dropped, so a cycle lasts a whole number of frames.
    if (tempoSemnalizare >= 1.0f)
        tempoSemnalizare = 0.0f;
}

void CarDetailController::FollowBeam(const std::vector<Ref<GameObject>>& group, std::string_view elm,
                                     bool on) {
    if (group.empty())
        return;
    const GameObject* first = group.front().Get();
    // The first lamp stands for the group; switching only on a difference
    // keeps the per-frame cost to one look.
    if (first == nullptr || first->activeSelf() == on)
        return;
    SetFaruri(elm, on);
}

void CarDetailController::ShowDriver(bool showDriver) {
    if (GameObject* driver = driverPos.Get())
        driver->SetActive(showDriver);
}

void CarDetailController::Semnalizeaza(IndicatorState inputSemnal, float intensitate) {
    bool leftOn = false;
    bool rightOn = false;
    switch (inputSemnal) {
    case IndicatorState::Off:
        break;
    case IndicatorState::Right:
        rightOn = true;
        break;
    case IndicatorState::Left:
        leftOn = true;
        break;
    case IndicatorState::All:
        leftOn = rightOn = true;
        break;
    default:
        return; // a state from bad data leaves everything as it was
    }
    const glm::vec4& lit = intensitate != 0.0f ? kGreen : kWhite;
    Tint(leftSignalUI, leftOn ? lit : kWhite);
    Tint(rightSignalUI, rightOn ? lit : kWhite);
    LightLamps(semnalizareStanga, leftLamps, leftOn ? intensitate : 0.0f);
    LightLamps(semnalizareDreapta, rightLamps, rightOn ? intensitate : 0.0f);
}

void CarDetailController::SetFaruri(std::string_view elm, bool value) {
    if (elm == "fazaScurta") {
        Tint(fazaUI, value ? kGreen : kWhite);
        SetActive(fazaScurta, value);
        SetActive(luminiAnexeFazaScurta, value);
    } else if (elm == "fazaLunga") {
        Tint(fazaUI, value ? kBlue : kWhite);
        SetActive(fazaLunga, value);
        SetActive(luminiAnexeFazaLunga, value);
    }
}

void CarDetailController::LightLamps(const std::vector<Ref<GameObject>>& lamps, std::vector<LampParts>& parts,
                                     float intensitate) {
    ResolveLamps(lamps, parts);
    for (const LampParts& lamp : parts) {
        Light* light = lamp.light.Get();
        const BecController* bec = lamp.bec.Get();
        if (light == nullptr || bec == nullptr)
            continue;
        light->intensity = intensitate * bec->intensitate;
    }
}

// The parts are found again only when the list names other objects than last
// time, so a steady car does no component look-up per frame.
void CarDetailController::ResolveLamps(const std::vector<Ref<GameObject>>& lamps,
                                       std::vector<LampParts>& parts) {
    bool same = parts.size() == lamps.size();
    for (std::size_t i = 0; same && i < lamps.size(); ++i)
        same = parts[i].lamp == lamps[i].Handle();
    if (same)
        return;
    parts.clear();
    for (const Ref<GameObject>& ref : lamps) {
        const GameObject* lamp = ref.Get();
        parts.push_back({ref.Handle(), lamp != nullptr ? lamp->GetComponent<Light>() : nullptr,
                         lamp != nullptr ? lamp->GetComponent<BecController>() : nullptr});
    }
}

void CarDetailController::ShowCursaIncome() {
    Text* label = incomeCeasTaxi.Get();
    if (label == nullptr)
        return;
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.2f$", static_cast<double>(cursaIncome));
    if (length <= 0)
        return;
    const std::string_view reading(
        buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
    // Written only on a change, so a refresh every frame costs no allocation.
    if (label->text != reading)
        label->text.assign(reading);
}

void CarDetailController::SetStartBtn(bool value) {
    SetActive(StartTaxiObjs, value);
}

void CarDetailController::SetFinishBtn(bool value) {
    SetActive(FinishTaxiObjs, value);
}

void CarDetailController::StartCursaTaxi() {
    GameObject* offered = cursaTaxiInCurs.Get();
    auto* client = offered != nullptr ? offered->GetComponent<TaxiFareClient>() : nullptr;
    // Checked before the roof sign turns, so a map without destinations
    // leaves the taxi free instead of half-started.
    if (client == nullptr || !client->CanStartCursa())
        return;
    SetActive(taxiFree, false);
    SetActive(taxiTaken, true);
    client->StartCursa();
}

void CarDetailController::ActiuneCursaTaxi(bool value, bool failCursa) {
    if (value)
        BeginCursa();
    else
        EndCursa(failCursa);
}

void CarDetailController::BeginCursa() {
    SetStartBtn(false);
    isCursaTaxiStarted = true;
    if (auto* pointer = GetComponent<CarAttachmentsController>())
        pointer->StartPointing(clientTaxiDestination.Get());
    Engine& engine = Engine::Current();
    if (const GameObject* figure = clientTaxi.Get()) {
        GameObject* seat = pozitieClientTaxi.Get();
        GameObject* seated = engine.Instantiate(*figure, seat != nullptr ? &seat->transform() : nullptr);
        instanceClientTaxi = seated;
        if (auto* waiting = seated->GetComponentInChildren<TaxiSeatedClient>(true))
            waiting->SetWaitingInCar(true);
    }
    if (const GameObject* marker = clientTaxiDestinationTemplate.Get()) {
        GameObject* placed = engine.Instantiate(*marker);
        if (const GameObject* destination = clientTaxiDestination.Get())
            placed->transform().SetPosition(destination->transform().position());
        placed->SetActive(true);
        instanceClientTaxiDestinationTemplate = placed;
    }
}

void CarDetailController::EndCursa(bool failCursa) {
    // Both ends of a fare can be asked for (the time running out during the
    // arrival's 0.8 s): only the first one finds the fare.
    const GameObject* client = cursaTaxiInCurs.Get();
    if (!isCursaTaxiStarted || client == nullptr)
        return;
    AdBeforeFinish();
    SetFinishBtn(false);
    SetActive(taxiFree, true);
    SetActive(taxiTaken, false);
    if (auto* pointer = GetComponent<CarAttachmentsController>())
        pointer->StopPointing();
    isCursaTaxiStarted = false;
    OpenFinishModal(*client, failCursa);
    Engine& engine = Engine::Current();
    engine.Destroy(instanceClientTaxi.Get());
    engine.Destroy(instanceClientTaxiDestinationTemplate.Get());
    cursaIncome = 0.0f;
    cursaTaxiInCurs.Reset();
}

void CarDetailController::OpenFinishModal(const GameObject& client, bool failCursa) {
    const int pay = CursaPay(cursaIncome, failCursa);
    Engine& engine = Engine::Current();
    const auto* fare = client.GetComponent<TaxiFareClient>();
    const GameObject* modal = fare != nullptr ? fare->FinishModal(failCursa) : nullptr;
    GameObject* shown = modal != nullptr ? engine.Instantiate(*modal) : nullptr;
    if (auto* result = shown != nullptr ? shown->GetComponent<TaxiFareResult>() : nullptr) {
        result->ShowTaxiFare(controller.Get(), pay);
        return;
    }
    // Without a modal to collect from, the car would stay without control for
    // good and the fare would be lost: pay it plainly and drive on.
    engine.log.Error("CarDetailController: the finish modal of " + client.Path() +
                     " is missing or carries no UiQuestController; the fare is paid at once");
    if (VehicleController* car = controller.Get())
        car->SetCanControl(true);
    if (PointsManager* wallet = PointsManager::instance.Get())
        wallet->IncrementCredits(pay);
}

int CarDetailController::CursaPay(float income, bool failCursa) {
    if (!std::isfinite(income))
        return income > 0.0f ? std::numeric_limits<int>::max() : 0;
    const double whole = std::trunc(static_cast<double>(income));
    const double pay = failCursa ? std::floor(whole / 2.0) : whole;
    return static_cast<int>(std::clamp(pay, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

void CarDetailController::AdBeforeFinish() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr || !manager->GetPlayerData())
        return;
    const auto profile = manager->GetPlayerData();
    profile->isFirstTime = false;
    manager->SetPlayerData(*profile);
    manager->LoadSavedGame();
}

void CarDetailController::CursaTaxiStep() {
    Engine& engine = Engine::Current();
    // The income grows by the frame, not by the frame's time: a paused game
    // (time scale 0) still runs frames, and would otherwise pay for the pause.
    if (engine.time.timeScale <= 0.0f)
        return;
    if (cursaIncome < kCursaIncomeCap)
        cursaIncome += engine.random.Range(kCursaIncomeStepMin, kCursaIncomeStepMax) * TaxiBoosterIncome;
    if (!isWaitingIncome) {
        isWaitingIncome = true;
        RefreshIncomeLater();
    }
}

// On the game manager, as designed, so the refresh counts game time like the
// other timed callbacks; it holds the car by a Ref, so a refresh that fires
// after the car is gone does nothing. Without a manager (a bare test scene)
// the car waits on its own.
void CarDetailController::RefreshIncomeLater() {
    auto refresh = [self = Ref<CarDetailController>(this)] {
        CarDetailController* car = self.Get();
        if (car == nullptr)
            return;
        car->ShowCursaIncome();
        car->isWaitingIncome = false;
    };
    if (GameManager* manager = GameManager::instance.Get())
        manager->WaitFunc(kIncomeRefreshSeconds, refresh);
    else
        StartRoutineAfter(kIncomeRefreshSeconds, refresh);
}

} // namespace roamer
