// What the sign-up form offers: the education systems, classes and schools of the shipped class
// profiles (no other list of them exists on this side of the server).

/** @param {unknown} value */
function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** @param {unknown} value */
function isId(value) {
  return (typeof value === 'string' && value.trim() !== '') || (typeof value === 'number' && Number.isFinite(value));
}

/**
 * @typedef {{id: string, name: string}} Choice
 * @typedef {{system: Choice, classes: Choice[], schools: Choice[]}} SystemChoices
 */

/**
 * The choices of each education system found in the class profiles, in profile order: the
 * system's id and public name, its classes (`class`, `class_public`) and its schools (the
 * `school_id` and `school_name` of each profile's `school` list). Each id appears once; a
 * profile without a system id is left out; a missing public name shows the id.
 * @param {unknown} students the content database's class profiles, by profile key
 * @returns {SystemChoices[]}
 */
export function signupChoices(students) {
  /** @type {Map<string, {system: Choice, classes: Map<string, Choice>, schools: Map<string, Choice>}>} */
  const systems = new Map();
  const profiles = isRecord(students) ? Object.values(students) : [];
  for (const profile of profiles) {
    const user = isRecord(profile) && isRecord(profile.user) ? profile.user : null;
    if (!user || !isId(user.system)) continue;
    const systemId = String(user.system);
    if (!systems.has(systemId)) {
      const name = isId(user.system_public) ? String(user.system_public) : systemId;
      systems.set(systemId, { system: { id: systemId, name }, classes: new Map(), schools: new Map() });
    }
    const entry = /** @type {NonNullable<ReturnType<typeof systems.get>>} */ (systems.get(systemId));
    if (isId(user.class) && !entry.classes.has(String(user.class))) {
      const name = isId(user.class_public) ? String(user.class_public) : String(user.class);
      entry.classes.set(String(user.class), { id: String(user.class), name });
    }
    for (const school of Array.isArray(user.school) ? user.school : []) {
      if (!isRecord(school) || !isId(school.school_id) || entry.schools.has(String(school.school_id))) continue;
      const name = isId(school.school_name) ? String(school.school_name) : String(school.school_id);
      entry.schools.set(String(school.school_id), { id: String(school.school_id), name });
    }
  }
  return [...systems.values()].map(({ system, classes, schools }) => ({
    system,
    classes: [...classes.values()],
    schools: [...schools.values()],
  }));
}
