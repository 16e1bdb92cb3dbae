#pragma once

// The car's catalogue record and its own lamps, symbols and exhaust.
//
// One on every drivable car object, beside the vehicle package's
// VehicleController. It is the record the garage shows and sells, the record
// the package reads through VehicleCarRecord (turbo blow-off, rev limiter),
// and every frame it makes the car's indicators, beams, dashboard symbols and
// diesel smoke follow the controller. It only follows: it never writes into
// the controller.
//
// Frame step, in this order:
//   1. the handbrake symbol is reset to white and the low-fuel symbol to black;
//   2. the blink clock advances by the frame's duration;
//   3. a diesel car's smoke follows the effective throttle;
//   4. the indicators are applied at the blink phase's brightness (lit while
//      the clock is below 0.5 / vitezaDeSemnalizare), and the clock restarts
//      once it reaches 1 s; only when both indicator lists hold lamps;
//   5. the handbrake symbol turns red while the handbrake is applied;
//   6. the low-fuel symbol turns yellow below 10 units of fuel;
//   7. and 8. the low and high beam groups are switched when the controller's
//      state differs from the group's first object;
//   9. the running taxi fare's step.
// Steps 3 to 8 need the controller; a car without one only does 1, 2 and 9.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/vehicle/VehicleCarRecord.h"
#include "platform/vehicle/VehicleControls.h"
#include "vehicle/TipTractiune.h"

namespace roamer {

class BecController;
class Image;
class Light;
class ParticleSystem;
class Text;
class VehicleController;

class CarDetailController : public Component, public VehicleCarRecord {
    ROAMER_COMPONENT(CarDetailController)

public:
    // Catalogue record
    std::vector<Ref<GameObject>> ShowFps;
    std::vector<Ref<Text>> numereInmatriculare;
    int Id = 0;
    int IdOwned = 0;
    bool isTaxiCar = false;
    std::string Marca;
    std::string Detaliu;
    roamer::TipTractiune TipTractiune{}; // 0 until the car's data sets it
    float Acceleration = 0.0f;
    float Handling = 0.0f;
    float Braking = 0.0f;
    float TaxiBoosterIncome = 1.0f;
    int Price = 5000;
    float rank = 1.0f;
    std::string gearbox;
    std::string engine;
    bool withoutTurboBov = true;
    int turboBov = 0;
    float revLimiterSpeed = 0.95f;
    bool isLocked = true;

    // Exhaust smoke: full-throttle figures are scaled by the throttle, idle
    // figures apply at exactly zero throttle.
    std::vector<Ref<ParticleSystem>> evacuari;
    bool isDiesel = false;
    float debitEmissionRate = 25.0f;
    float debitStartLifeTime = 1.5f;
    float debitStartSpeed = 45.0f;
    float debitStartSize = 25.0f;
    float staEmissionRate = 2.0f;
    float staStartLiftTime = 6.0f;
    float staStartSpeed = 3.0f;
    float staStartSize = 5.0f;

    // Indicators: lamps are objects carrying a Light and a BecController.
    float vitezaDeSemnalizare = 1.0f;
    float semnalizareLuminozitate = 1.1f;
    std::vector<Ref<GameObject>> semnalizareStanga;
    std::vector<Ref<GameObject>> semnalizareDreapta;

private:
    float tempoSemnalizare = 0.0f; // the blink clock, seconds

public:
    // Dashboard symbols
    Ref<Image> leftSignalUI;
    Ref<Image> rightSignalUI;
    Ref<Image> fazaUI;
    Ref<Image> hazardUI;
    Ref<Image> NeedFuelUI;

    // Beams and plate lamps
    std::vector<Ref<GameObject>> fazaScurta;
    std::vector<Ref<GameObject>> luminiAnexeFazaScurta;
    std::vector<Ref<GameObject>> luminiAnexeFazaLunga;
    std::vector<Ref<GameObject>> fazaLunga;
    std::vector<Ref<GameObject>> luminaNumarInmatriculare;
    Ref<GameObject> asfaltNumarInmatriculare;
    float intensitateFazaScurta = 3.5f;
    float intensitateFazaLunga = 1.5f;
    float intensitateNrInmatriculare = 3.5f;
    float intensitateAsfaltNrInm = 1.5f;

    // Taxi fare state
    std::vector<Ref<GameObject>> StartTaxiObjs;
    std::vector<Ref<GameObject>> FinishTaxiObjs;
    Ref<GameObject> taxiCeas;
    Ref<Text> incomeCeasTaxi;
    Ref<GameObject> taxiStatie;
    std::vector<Ref<GameObject>> taxiTaken;
    std::vector<Ref<GameObject>> taxiFree;
    Ref<GameObject> cursaTaxiInCurs;
    Ref<GameObject> pozitieClientTaxi;
    Ref<GameObject> clientTaxi;
    Ref<GameObject> clientTaxiDestination;
    Ref<GameObject> clientTaxiDestinationTemplate;

private:
    Ref<GameObject> instanceClientTaxi;
    Ref<GameObject> instanceClientTaxiDestinationTemplate;

public:
    Ref<GameObject> driverPos;

private:
    bool isWaitingIncome = false;

public:
    float cursaIncome = 0.0f;
    bool isCursaTaxiStarted = false;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // VehicleCarRecord
    bool WithoutTurboBov() const override { return withoutTurboBov; }
    int TurboBov() const override { return turboBov; }
    float RevLimiterSpeed() const override { return revLimiterSpeed; }
    int OwnedId() const override { return IdOwned; }

    void ShowDriver(bool showDriver);
    // One indicator state at one brightness, on both sides' lamps and symbols.
    void Semnalizeaza(IndicatorState inputSemnal, float intensitate);
    // elm is "fazaScurta" or "fazaLunga"; any other text changes nothing.
    void SetFaruri(std::string_view elm, bool value);

    // Taxi fare operations. A fare runs from ActiuneCursaTaxi(true, _) to
    // ActiuneCursaTaxi(false, failCursa); the offered client, its figure and
    // the finish modal are reached through TaxiFareParts.h.
    //
    // Every object of StartTaxiObjs shown or hidden.
    void SetStartBtn(bool value);
    // Every object of FinishTaxiObjs shown or hidden; the game only hides them.
    void SetFinishBtn(bool value);
    // Roof sign to taken, then the offered client's StartCursa. Nothing at
    // all when no client is offered or the map lists no destination.
    void StartCursaTaxi();
    // value true: the fare begins (pointer, seated figure, placed marker).
    // value false: the fare ends and the client's finish modal opens with
    // the whole income, or half of it when failCursa; a car with no fare in
    // progress is left alone (a late arrival after the time ran out).
    void ActiuneCursaTaxi(bool value, bool failCursa);
    // The first-run flag cleared in the profile, saved, and the profile read
    // back from disk. Needs nothing of the car: the fare's finish modal does
    // the same on collection.
    static void AdBeforeFinish();

    // The pay of a fare's income: its whole part, halved and rounded down
    // when the time ran out. An income beyond the int range (a huge booster
    // in the car's data) pays the largest amount rather than wrapping.
    static int CursaPay(float income, bool failCursa);

private:
    // A lamp's parts, found once per lamp object rather than every frame.
    struct LampParts {
        ObjectHandle lamp;
        Ref<Light> light;
        Ref<BecController> bec;
    };

    void FollowController(const VehicleController& car);
    void UpdateSmoke(float throttle);
    void UpdateIndicators(IndicatorState state);
    void FollowBeam(const std::vector<Ref<GameObject>>& group, std::string_view elm, bool on);
    void LightLamps(const std::vector<Ref<GameObject>>& lamps, std::vector<LampParts>& parts,
                    float intensitate);
    static void ResolveLamps(const std::vector<Ref<GameObject>>& lamps, std::vector<LampParts>& parts);
    void ShowCursaIncome();
    // The running fare's income and the meter's refresh every 5 s of game
    // time. Called from the frame step while isCursaTaxiStarted is set.
    void CursaTaxiStep();
    void RefreshIncomeLater();
    void BeginCursa();
    void EndCursa(bool failCursa);
    void OpenFinishModal(const GameObject& client, bool failCursa);

    Ref<VehicleController> controller; // the VehicleController beside this record, taken at Start
    std::vector<LampParts> leftLamps;
    std::vector<LampParts> rightLamps;
};

} // namespace roamer
