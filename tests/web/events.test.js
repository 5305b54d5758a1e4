// The event table between modules that must not import each other: names are checked, every
// listener hears an event even when another throws, and a listener can stop listening.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { EVENTS, on, emit } from '../../web/ui/events.js';

test('an event reaches its listeners in order, past one that throws, until they stop listening', (t) => {
  t.mock.method(console, 'log', () => {});
  const heard = [];
  const stopFirst = on(EVENTS.ROSTER_REQUESTED, (value) => heard.push(['first', value]));
  const stopBroken = on(EVENTS.ROSTER_REQUESTED, () => {
    throw new Error('broken listener');
  });
  const stopLast = on(EVENTS.ROSTER_REQUESTED, (value) => heard.push(['last', value]));
  emit(EVENTS.ROSTER_REQUESTED, 1);
  stopFirst();
  emit(EVENTS.ROSTER_REQUESTED, 2);
  stopBroken();
  stopLast();
  emit(EVENTS.ROSTER_REQUESTED, 3);
  assert.deepEqual(heard, [['first', 1], ['last', 1], ['last', 2]]);
  assert.equal(console.log.mock.callCount(), 2, 'the broken listener is logged each time');
});

test('a name outside the table is refused, so a renamed event cannot go unheard', () => {
  assert.throws(() => on('roster-requsted', () => {}), /unknown event "roster-requsted"/);
  assert.throws(() => emit('roster-requsted'), /unknown event "roster-requsted"/);
});
